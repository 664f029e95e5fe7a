/*
 * Tests for the arrow shape TDataFleche, run on the line-shape fixture, which supplies record
 * writing and reading, rendering and pixel lookup. They check that the head points and the box
 * follow the tail, the tip and the pen width, and that a record round trip rebuilds the head from
 * the pen. They also check that moving, resizing, cloning and applied commands keep the head and
 * box in step, and that drawing strokes the shaft and fills the head.
 */
#include <memory>

#include "base/command_ids.h"
#include "model/registry.h"
#include "shapes/arrow.h"
#include "line_shapes_fixture.h"

namespace {

using ArrowTest = LineShapesTest;

TEST_F(ArrowTest, HeadFollowsTipTailAndPen)
{
    TDataFleche arrow(0, 0, 100, 0);
    EXPECT_EQ(arrow.GetHeadSize(), 8);
    // With the default pen the head sits behind the tip at (100,0), 4 units to either side of the
    // shaft, and the box is widened by those 4 units above and below.
    EXPECT_EQ(arrow.GetHeadPoint1(), wxPoint(93, 4));
    EXPECT_EQ(arrow.GetHeadPoint2(), wxPoint(93, -4));
    EXPECT_EQ(arrow.x1, 0);
    EXPECT_EQ(arrow.y1, -4);
    EXPECT_EQ(arrow.x2, 100);
    EXPECT_EQ(arrow.y2, 4);
    EXPECT_EQ(arrow.GetPen().GetJoin(), wxJOIN_MITER);

    TPen wide(wxColour(0, 0, 0), 5, wxPENSTYLE_SOLID);
    arrow.SetPen(wide);
    // The head size is checked only after ID_LINE_PROPERTIES, which returns 1; a width 5 pen then
    // gives 16 instead of the default 8.
    EXPECT_EQ(arrow.ApplyCommand(ID_LINE_PROPERTIES, nullptr), 1);
    EXPECT_EQ(arrow.GetHeadSize(), 16);
}

TEST_F(ArrowTest, PointSizedArrowCollapsesItsHead)
{
    TDataFleche arrow(20, 30, 20, 30);
    EXPECT_EQ(arrow.GetHeadPoint1(), wxPoint(20, 30));
    EXPECT_EQ(arrow.GetHeadPoint2(), wxPoint(20, 30));
    // Even with tail and tip on one point, the box keeps at least one unit of width and height.
    EXPECT_GE(arrow.x2, arrow.x1 + 1);
    EXPECT_GE(arrow.y2, arrow.y1 + 1);
}

TEST_F(ArrowTest, RecordRoundTripRebuildsTheHead)
{
    TDataFleche arrow(10, 10, 10, 110);
    const std::string record = RecordOf(arrow);
    // After the type name come a 1, the head size 8, the tail (10,10) and the tip (10,110).
    EXPECT_EQ(record.substr(0, record.find('\n')), "TDataFleche 1 8 10 10 10 110");

    MemoryIn in(record);
    std::unique_ptr<TStreamable> read(ReadObject(in));
    auto* copy = dynamic_cast<TDataFleche*>(read.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetHeadPoint1(), arrow.GetHeadPoint1());
    EXPECT_EQ(copy->GetHeadPoint2(), arrow.GetHeadPoint2());
    EXPECT_EQ(RecordOf(*copy), record);

    // A stored head size is only a cache: the pen decides.
    TDataFleche stale;
    // The 500 in the record is replaced by the size the read pen gives, 8, so the head lands where
    // a fresh arrow's head does.
    ReadInto(stale, "TDataFleche 1 500 0 0 100 0\n\tTData 3 0 8 0\n");
    EXPECT_EQ(stale.GetHeadSize(), 8);
    EXPECT_EQ(stale.GetHeadPoint1(), wxPoint(93, 4));
}

TEST_F(ArrowTest, MovesResizesAndReportsOriginAndOffset)
{
    TDataFleche arrow(0, 0, 100, 0);
    EXPECT_TRUE(arrow.MoveBy(10, 20));
    EXPECT_EQ(arrow.GetTail(), wxPoint(10, 20));
    EXPECT_EQ(arrow.GetHeadPoint1(), wxPoint(103, 24));
    // Moving shifts everything by (10,20): the head point goes from (93,4) to (103,24) and the box
    // top from -4 to 16.
    EXPECT_EQ(arrow.y1, 16);
    EXPECT_TRUE(arrow.ResizeBy(-200, 0));
    EXPECT_EQ(arrow.GetTip(), wxPoint(-90, 20));
    // ResizeBy moves only the tip, here to the left of the tail, so the head turns to point left
    // and lies 7 units to the right of the tip at -90.
    EXPECT_EQ(arrow.GetHeadPoint1(), wxPoint(-83, 16));

    TRect originSize;
    arrow.GetBounds(&originSize, BOUNDS_ORIGIN_SIZE);
    EXPECT_EQ(originSize.x1, 10);
    EXPECT_EQ(originSize.y1, 20);
    // BOUNDS_ORIGIN_SIZE reports the tail as origin and the tip's offset from it, (-100,0),
    // instead of two corners.
    EXPECT_EQ(originSize.x2, -100);
    EXPECT_EQ(originSize.y2, 0);
    // Everywhere inside the box hits, away from the shaft too.
    EXPECT_TRUE(arrow.HitTest(-50, 16));
}

TEST_F(ArrowTest, CloneIsIndependentAndApplyTakesItsPoints)
{
    TDataFleche arrow(0, 0, 50, 50);
    std::unique_ptr<TData> clone(arrow.Clone(nullptr, 1));
    EXPECT_EQ(RecordOf(*clone), RecordOf(arrow));
    clone->ResizeBy(50, 0);
    EXPECT_EQ(arrow.GetTip(), wxPoint(50, 50));
    // The original stays apart from its clone until ID_SIZE takes the clone's tip (100,50).
    arrow.ApplyCommand(ID_SIZE, clone.get());
    EXPECT_EQ(arrow.GetTip(), wxPoint(100, 50));
    EXPECT_DOUBLE_EQ(arrow.GetArea(), 112.0 + 16.0);
}

TEST_F(ArrowTest, DrawsShaftAndFilledHead)
{
    TDataFleche arrow(5, 20, 55, 20);
    arrow.SetPen(TPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
    arrow.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 255));
    arrow.ApplyCommand(ID_LINE_PROPERTIES, nullptr);
    const wxImage image =
        Render(60, 40, [&](wxGCDC& dc) { EXPECT_TRUE(arrow.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    // (20,20) lies on the red shaft, (50,22) is inside the head behind the tip at (55,20) and
    // takes the blue background colour, and (20,30), off the arrow, stays white.
    EXPECT_EQ(PixelAt(image, 20, 20), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 50, 22), wxColour(0, 0, 255)) << "inside the head";
    EXPECT_EQ(PixelAt(image, 20, 30), *wxWHITE);
}

TEST_F(ArrowTest, HostileRecordsReadWithoutHarm)
{
    const std::string cases[] = {
        "TDataFleche 1 -2147483648 2147483647 2147483647 -2147483648 -2147483648\n",
        "TDataFleche 1 0 0 0 0 0\n\tTData 3 0 8 0\n\tTPen 3 100 2147483647 1 0 0 0 0 0\n",
        "TDataFleche",
    };
    for (const std::string& bytes : cases) {
        TDataFleche arrow;
        ReadInto(arrow, bytes);
        TDataFleche again;
        ReadInto(again, RecordOf(arrow));
        // Each record has extreme coordinates, a huge pen width, or nothing after the type name.
        // Each must read without crashing, and writing what was read and reading it back must give
        // the same record.
        EXPECT_EQ(RecordOf(again), RecordOf(arrow)) << bytes;
    }
}

} // namespace
