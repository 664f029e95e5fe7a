/*
 * Builds a regular polygon from a centre, a radius and a point count, with point 0 straight above
 * the centre and the rest going counter-clockwise on the screen. The tests check this layout, the
 * accepted count range, the version 2 record that nests a polygon record, conversion of version 1,
 * how mouse movement changes the radius, and moving, turning, cloning and taking values from a
 * working copy, all about the centre.
 */
#include <memory>
#include <string>

#include "base/command_ids.h"
#include "shape_fixture.h"
#include "shapes/regular_polygon.h"

namespace {

using RegularPolygonTest = ShapeTest;

TEST_F(RegularPolygonTest, PointZeroStandsAboveTheCentre)
{
    // Centre (50,60) and radius 10 give (50,50), (40,60), (50,70), (60,60): above, left, below,
    // right.
    TDataPolygoneReg square(wxPoint(50, 60), 10, 4);
    EXPECT_EQ(square.GetKind(), KIND_DATA_POLYGONE_REG);
    ASSERT_EQ(square.GetPointCount(), 4u);
    EXPECT_EQ(square.GetPoint(0), wxPoint(50, 50));
    EXPECT_EQ(square.GetPoint(1), wxPoint(40, 60));
    EXPECT_EQ(square.GetPoint(2), wxPoint(50, 70));
    EXPECT_EQ(square.GetPoint(3), wxPoint(60, 60));
    EXPECT_EQ(square.GetPivot(), wxPoint(50, 60));
    EXPECT_EQ(square.x1, 40);
    EXPECT_EQ(square.y2, 70);

    square.UpdatePoints(false, 2);
    square.UpdatePoints(false, 21);
    // Counts outside 3..20, and 0, leave the points as they are.
    EXPECT_EQ(square.GetPointCount(), 4u) << "counts outside 3 to 20 change nothing";
    square.UpdatePoints(false, 20);
    EXPECT_EQ(square.GetPointCount(), 20u);
    square.UpdatePoints(false, 0);
    EXPECT_EQ(square.GetPointCount(), 20u);
}

TEST_F(RegularPolygonTest, RecordAndTheOlderVersion)
{
    TDataPolygoneReg triangle(wxPoint(50, 60), 10, 3);
    const std::string record = RecordOf(triangle);
    // The head carries version 2, the centre (50,60) and the radius 10.
    EXPECT_EQ(record.rfind("TDataPolygoneReg 2 50 60 10\n\tTDataPolygone 2 0\n\tTPolygone 0 3 50 50 ", 0),
              0u);
    TDataPolygoneReg back;
    MemoryIn in(record);
    back.Read(in);
    EXPECT_EQ(RecordOf(back), record);
    EXPECT_EQ(back.GetCentre(), wxPoint(50, 60));

    // Version 1 held the angle on its head line and the points without the polygon record; the
    // points are taken as stored, not generated again.
    MemoryIn old("TDataPolygoneReg 1 5 6 7 30\n\tTPolygone 0 3 1 1 2 2 3 1 \n"
                 "\tTData 2 0 255 65280 8 0\n\tTRect 1 0 0 10 10 0 0\n");
    TDataPolygoneReg converted;
    converted.Read(old);
    EXPECT_EQ(converted.GetAngle(0), 30);
    EXPECT_EQ(converted.GetRadius(), 7);
    ASSERT_EQ(converted.GetPointCount(), 3u);
    EXPECT_EQ(converted.GetPoint(1), wxPoint(2, 2));
}

struct RadiusStep
{
    // Start radius, mouse movement, and the expected change of the radius.
    int radius, dx, dy, delta;
};

class RadiusDeltaTest : public RegularPolygonTest, public ::testing::WithParamInterface<RadiusStep>
{
};

TEST_P(RadiusDeltaTest, HalfTheMovementDownToTwo)
{
    const RadiusStep step = GetParam();
    TDataPolygoneReg polygon(wxPoint(0, 0), step.radius, 5);
    EXPECT_EQ(polygon.GetRadiusDelta(step.dx, step.dy), step.delta);
    EXPECT_EQ(polygon.CanResizeBy(nullptr, step.dx, step.dy), step.delta != 0);
    EXPECT_EQ(polygon.ResizeBy(step.dx, step.dy), step.delta != 0);
    EXPECT_EQ(polygon.GetRadius(), step.radius + step.delta);
}

INSTANTIATE_TEST_SUITE_P(Steps, RadiusDeltaTest,
                         ::testing::Values(RadiusStep{10, 4, 0, 2}, RadiusStep{10, 0, -4, 2},
                                           RadiusStep{10, 0, 4, -2}, RadiusStep{10, 3, 3, 1},
                                           RadiusStep{10, 1, 0, 0}, RadiusStep{3, -4, 0, -1},
                                           RadiusStep{2, -10, 0, 0}));

TEST_F(RegularPolygonTest, MovesTurnsAndClonesAboutItsCentre)
{
    TDataPolygoneReg square(wxPoint(50, 60), 10, 4);
    const TRect page(0, 0, 100, 100);
    EXPECT_TRUE(square.CanMoveBy(&page, 40, 0));
    // The centre at x 50 may move by 40 to 90, but not by 60 to 110, off the page.
    EXPECT_FALSE(square.CanMoveBy(&page, 60, 0)) << "the centre would leave the page";
    // MoveTo places the centre, not the box, so point 0 is 10 above it at (20,20).
    square.MoveTo(20, 30);
    EXPECT_EQ(square.GetCentre(), wxPoint(20, 30));
    EXPECT_EQ(square.GetPoint(0), wxPoint(20, 20));
    // dx 20 adds 10 to the radius: 20, so point 0 is at (20,10).
    square.ResizeBy(20, 0);
    EXPECT_EQ(square.GetPoint(0), wxPoint(20, 10)) << "points anew about the moved centre";

    square.SetAngle(45, 0);
    square.UpdatePoints(true, 0);
    // Turned 45 degrees, the corners lie 20/sqrt(2), about 14, from the centre: x 20 - 14 = 6 to
    // 20 + 14 = 34.
    EXPECT_EQ(square.x1, 6);
    EXPECT_EQ(square.x2, 34);
    TRect origin;
    // In this mode the top-left corner is the centre, (20,30).
    square.GetBounds(&origin, BOUNDS_ORIGIN_SIZE);
    EXPECT_EQ(origin.x1, 20);
    EXPECT_EQ(origin.y1, 30);

    std::unique_ptr<TData> copy(square.Clone(nullptr, 1));
    auto* clone = dynamic_cast<TDataPolygoneReg*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(RecordOf(*clone), RecordOf(square));
    clone->MoveBy(5, 5);
    clone->ResizeBy(10, 0);
    EXPECT_EQ(square.GetCentre(), wxPoint(20, 30));
    // The clone's centre (25,35) and its radius 20 + 10/2 = 25 are taken, and the points are made
    // anew, so point 0 is at (25,10).
    EXPECT_EQ(square.ApplyCommand(ID_POSITION, clone), 1);
    EXPECT_EQ(square.GetCentre(), wxPoint(25, 35));
    EXPECT_EQ(square.GetRadius(), 25);
    EXPECT_EQ(square.GetPoint(0), wxPoint(25, 10));

    // Placing by move puts the centre on the target's top-left corner.
    EXPECT_EQ(square.PlaceAt(TRect(0, 0, 5, 5), PLACE_MOVE), PLACE_MOVE);
    EXPECT_EQ(square.GetCentre(), wxPoint(0, 0));
}

} // namespace
