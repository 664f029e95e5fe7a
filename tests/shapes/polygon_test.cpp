/*
 * Exercises the closed polygon, the open multiline built on it and the freehand line built on
 * that, through construction, text records, hit testing, point editing, commands and drawing.
 * Records nest: a freehand record wraps a multiline record, which wraps a polygon record with its
 * point list, followed by the base data part. Tests that go through ReadObject or CreateObject
 * first call RegisterCurveShapes so that the registry can map a head-line name or kind to a class.
 * Drawing tests render into an image with the fixture and compare single pixels against the white
 * background.
 */
#include <memory>
#include <string>
#include <vector>

#include "base/command_ids.h"
#include "model/geometry.h"
#include "model/registry.h"
#include "shape_fixture.h"
#include "shapes/freehand.h"
#include "shapes/polygon.h"
#include "shapes/polyline.h"
#include "shapes/register_curves.h"

namespace {

// Legs of 10 along both axes: the box is 0..10 each way and the shoelace area is 10*10/2 = 50.
const wxPoint kTriangle[] = {{0, 0}, {10, 0}, {0, 10}};
// A 40 by 40 square whose top-left corner sits at (10, 10), listed clockwise on the screen.
const wxPoint kSquare[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
// One right-angle corner at (100, 0), used where a sharp bend must be cut by rounding.
const wxPoint kElbow[] = {{0, 0}, {100, 0}, {100, 100}};

// An older base data record, appended after the shape lines in the compatibility tests.
const char* const kOldData = "TData 2 0 255 65280 8 0\n\tTRect 1 0 0 10 10 0 0\n";

using PolygonTest = ShapeTest;

TEST_F(PolygonTest, NewPolygonHoldsItsPointsAndBounds)
{
    // Built from an array and a count, the point storage holds exactly that many points and no
    // spare room.
    TDataPolygone polygon(kTriangle, 3);
    EXPECT_EQ(polygon.GetKind(), KIND_DATA_POLYGONE);
    EXPECT_TRUE(polygon.TestFlag(DATA_POLYGON));
    EXPECT_EQ(polygon.GetPointCount(), 3u);
    EXPECT_EQ(polygon.GetPointCapacity(), 3u);
    EXPECT_FALSE(polygon.IsSpline());
    EXPECT_EQ(polygon.x1, 0);
    EXPECT_EQ(polygon.x2, 10);
    EXPECT_EQ(polygon.y2, 10);
    EXPECT_EQ(polygon.GetPivot(), wxPoint(0, 0));
    EXPECT_DOUBLE_EQ(polygon.GetArea(), 50.0);

    const wxPoint upright[] = {{5, 0}, {5, 20}};
    TDataPolygone line(upright, 2);
    EXPECT_EQ(line.x1, 5);
    // Both points lie at x = 5, so x1 == x2 would give zero width; the box is widened to x2 = 6.
    EXPECT_EQ(line.x2, 6) << "a box of zero width gets one pixel";
}

TEST_F(PolygonTest, RecordIsByteExactAndReadsBackIdentical)
{
    TDataPolygone polygon(kTriangle, 3);
    polygon.SetSpline(true);
    // Head line: version 2 and then the spline switch; the point line has a leading 0, the count
    // and x y pairs, each followed by a space.
    const std::string expected =
        "TDataPolygone 2 1\n\tTPolygone 0 3 0 0 10 0 0 10 \n\t" + DataPartOf(polygon);
    EXPECT_EQ(RecordOf(polygon), expected);
    EXPECT_EQ(DataPartOf(polygon).rfind("TData 3 2048 ", 0), 0u);

    // Needed before ReadObject so the "TDataPolygone" head name resolves to a class.
    RegisterCurveShapes();
    MemoryIn in(expected);
    std::unique_ptr<TStreamable> back(ReadObject(in));
    auto* read = dynamic_cast<TDataPolygone*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsSpline());
    EXPECT_EQ(read->GetPointCount(), 3u);
    // Writing back what was read must give the same bytes, so no field is lost or reordered.
    EXPECT_EQ(RecordOf(*read), expected);
}

TEST_F(PolygonTest, OlderAndNewerRecordsRead)
{
    // Version 0: no spline switch, a pen and a brush before the base record.
    MemoryIn v0(std::string("TDataPolygone 0\n\tTPolygone 0 2 1 2 3 4 \n"
                            "\tTPen 3 100 3 3 4278190335 0 0 130 122\n\tTBrush 1 100 4278255360 0\n\t") +
                kOldData);
    // The count-only constructor gives a blank object with room for one point, for Read to fill.
    TDataPolygone a(1u);
    a.Read(v0);
    EXPECT_EQ(a.GetPointCount(), 2u);
    EXPECT_EQ(a.GetPen().GetWidth(), 3);
    EXPECT_FALSE(a.IsSpline());
    // The whole record must be consumed; a leftover pen or brush line would show that version 0
    // was misread.
    EXPECT_LE(v0.GetRemaining(), 1u) << "only the last line end is left";

    MemoryIn v1(std::string("TDataPolygone 1\n\tTPolygone 0 1 7 8 \n\t") + kOldData);
    TDataPolygone b(1u);
    b.Read(v1);
    EXPECT_EQ(b.GetPoint(0), wxPoint(7, 8));
    EXPECT_LE(v1.GetRemaining(), 1u) << "only the last line end is left";

    // A newer head line: what this version knows, the rest dropped.
    MemoryIn v3(std::string("TDataPolygone 3 1 99 more words\n\tTPolygone 0 1 7 8 \n\t") + kOldData);
    TDataPolygone c(1u);
    c.Read(v3);
    // The spline switch is taken from the second field of the newer head line, and "99 more words"
    // is skipped.
    EXPECT_TRUE(c.IsSpline());
    EXPECT_EQ(c.GetPointCount(), 1u);
    EXPECT_LE(v3.GetRemaining(), 1u) << "only the last line end is left";
}

TEST_F(PolygonTest, DamagedRecordsStayBounded)
{
    // The count claims two billion points but only two pairs follow; the reader must not reserve
    // storage by that count.
    MemoryIn huge("TDataPolygone 2 0\n\tTPolygone 0 2000000000 1 2 3 4\n");
    TDataPolygone polygon(1u);
    polygon.Read(huge);
    EXPECT_LE(polygon.GetPointCapacity(), 16u);
    EXPECT_LE(polygon.GetPointCount(), 2u);

    // Every cut of a whole freehand record reads without harm.
    TDataFreehand line(kElbow, 3);
    const std::string whole = RecordOf(line);
    RegisterCurveShapes();
    // Every prefix, the empty one included, must read without crashing, and any object that
    // results holds no more than the original three points.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        MemoryIn in(whole.substr(0, cut));
        std::unique_ptr<TStreamable> object(ReadObject(in));
        if (auto* read = dynamic_cast<TDataFreehand*>(object.get())) {
            EXPECT_LE(read->GetPointCount(), 3u);
        }
    }
}

TEST_F(PolygonTest, BoundsFollowTheAngleAboutPointZero)
{
    TDataPolygone polygon(kSquare, 4);
    // Moves the box's top-left corner to the origin, so the square becomes (0,0), (40,0), (40,40),
    // (0,40).
    polygon.MoveTo(0, 0);
    EXPECT_EQ(polygon.GetPoint(2), wxPoint(40, 40));
    // Turning 90 degrees about point 0 (0,0): with y pointing down, (40,0) goes to (0,-40), so the
    // box becomes x 0..40, y -40..0.
    polygon.SetAngle(90, 0);
    polygon.UpdateBounds();
    // Counter-clockwise on the screen: the square turns up above point 0.
    EXPECT_EQ(polygon.x1, 0);
    EXPECT_EQ(polygon.y1, -40);
    EXPECT_EQ(polygon.x2, 40);
    EXPECT_EQ(polygon.y2, 0);

    // With a pen of width 3 the wide box grows by 3 on every side: x1 = 0 - 3, y1 = -40 - 3.
    polygon.SetPen(TPen(*wxBLACK, 3, wxPENSTYLE_SOLID));
    TRect wide, turned;
    polygon.GetBounds(&wide, BOUNDS_ROTATED_WIDE);
    polygon.GetBounds(&turned, BOUNDS_ROTATED);
    EXPECT_EQ(wide.x1, -3);
    EXPECT_EQ(wide.y1, -43);
    EXPECT_EQ(turned.x2, wide.x2) << "mode 9 includes the pen width as mode 3 does";

    TRect ends;
    // The expected values are the unturned points 2 and 3, (40,40) and (0,40): the last segment as
    // stored.
    polygon.GetBounds(&ends, BOUNDS_ENDPOINTS);
    EXPECT_EQ(ends.x1, 40);
    EXPECT_EQ(ends.y1, 40);
    EXPECT_EQ(ends.x2, 0);
    EXPECT_EQ(ends.y2, 40);
    TRect vector;
    // The end vector is point 3 minus point 2: (0 - 40, 40 - 40) = (-40, 0).
    polygon.GetBounds(&vector, BOUNDS_END_VECTOR);
    EXPECT_EQ(vector.x2, -40);
    EXPECT_EQ(vector.y2, 0);
}

TEST_F(PolygonTest, HitTestInsideAndOnTheOutline)
{
    TDataPolygone polygon(kSquare, 4);
    polygon.SetColour(DATA_COLOUR_BACKGROUND, wxColour(0, 0, 0, 0));
    // The inside counts even when the fill colour has alpha 0.
    EXPECT_TRUE(polygon.HitTest(30, 30)) << "inside hits even with a transparent fill";
    EXPECT_TRUE(polygon.HitTest(10, 30)) << "closing edge";
    EXPECT_FALSE(polygon.HitTest(70, 30));

    // Turned 90 about point 0 (10,10), the square covers x 10..50, y -30..10, so (30,30) is now
    // outside and (30,-10) inside.
    polygon.SetAngle(90, 0);
    polygon.UpdateBounds();
    EXPECT_FALSE(polygon.HitTest(30, 30));
    EXPECT_TRUE(polygon.HitTest(30, -10));

    // Room for four points but none stored: nothing can be hit.
    TDataPolygone empty(4u);
    EXPECT_FALSE(empty.HitTest(5, 5));
}

TEST_F(PolygonTest, MarkedPointsMoveAndOthersStay)
{
    TDataPolygone polygon(kSquare, 4);
    // With no point marked there is nothing to resize.
    EXPECT_FALSE(polygon.CanResizeBy(nullptr, 5, 5));
    EXPECT_FALSE(polygon.ResizeBy(5, 5)) << "nothing marked";
    // The box x 40..60, y 0..60 takes (50,10) and (50,50), the two right-hand corners.
    EXPECT_EQ(polygon.MarkPointsIn(TRect(wxPoint(40, 0), wxPoint(60, 60))), 2);
    // Only the marked points move: (50,10) to (55,5) and (50,50) to (55,45), and the box follows
    // to x2 = 55, y1 = 5.
    EXPECT_TRUE(polygon.ResizeBy(5, -5));
    EXPECT_EQ(polygon.GetPoint(0), wxPoint(10, 10));
    EXPECT_EQ(polygon.GetPoint(1), wxPoint(55, 5));
    EXPECT_EQ(polygon.GetPoint(2), wxPoint(55, 45));
    EXPECT_EQ(polygon.x2, 55);
    EXPECT_EQ(polygon.y1, 5);

    const TRect page(0, 0, 100, 100);
    EXPECT_TRUE(polygon.CanResizeBy(&page, 10, 0));
    // A move is refused once the centre of the box would leave the page rectangle.
    EXPECT_FALSE(polygon.CanResizeBy(&page, 500, 0)) << "the centre of the box would leave the page";

    // Marking the last point replaces the earlier marks: point 3 moves from (10,50) to (0,50) and
    // point 2 stays put.
    ASSERT_TRUE(polygon.MarkLastPoint());
    polygon.ResizeBy(-10, 0);
    EXPECT_EQ(polygon.GetPoint(3), wxPoint(0, 50));
    EXPECT_EQ(polygon.GetPoint(2), wxPoint(55, 45));
}

TEST_F(PolygonTest, PointStorageNeverGrowsByItself)
{
    TDataPolygone polygon(kTriangle, 3);
    // Storage is full at three of three, so AddPoint fails instead of growing it.
    EXPECT_FALSE(polygon.AddPoint(wxPoint(1, 1)));
    polygon.ReservePoints(5);
    EXPECT_TRUE(polygon.AddPoint(wxPoint(20, 20)));
    EXPECT_EQ(polygon.x2, 20);
    // Appends a copy of the last point, filling the fifth and last place.
    EXPECT_TRUE(polygon.RepeatLastPoint());
    EXPECT_EQ(polygon.GetPointCount(), 5u);
    EXPECT_TRUE(polygon.RepeatLastPoint()) << "full: nothing appended, still success";
    EXPECT_EQ(polygon.GetPointCount(), 5u);
    // Shrinking the storage also cuts the point count down to the new size.
    polygon.ReservePoints(2);
    EXPECT_EQ(polygon.GetPointCount(), 2u);
    // From two points, two removals succeed and a third reports failure.
    EXPECT_TRUE(polygon.RemoveLastPoint());
    EXPECT_TRUE(polygon.RemoveLastPoint());
    EXPECT_FALSE(polygon.RemoveLastPoint());
}

TEST_F(PolygonTest, CloneIsIndependentAndLeavesTheMarks)
{
    TDataPolygone polygon(kSquare, 4);
    polygon.ReservePoints(10);
    polygon.SetSpline(true);
    polygon.MarkLastPoint();
    // The clone keeps the capacity, the spline switch and the polygon flag, but not the marks, and
    // it owns separate point storage.
    std::unique_ptr<TData> copy(polygon.Clone(nullptr, 0));
    auto* clone = dynamic_cast<TDataPolygone*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetKind(), KIND_DATA_POLYGONE);
    EXPECT_EQ(clone->GetPointCapacity(), 10u);
    EXPECT_TRUE(clone->IsSpline());
    EXPECT_FALSE(clone->HasMarks());
    EXPECT_TRUE(clone->TestFlag(DATA_POLYGON));
    clone->MoveBy(100, 0);
    EXPECT_EQ(polygon.GetPoint(0), wxPoint(10, 10));
    // The original's record still starts its point list at 10 10 after the clone has moved.
    EXPECT_EQ(RecordOf(polygon).find("TPolygone 0 4 10 10 "), RecordOf(polygon).find("TPolygone"));

    // Taking back an edit: the points of the working copy replace the own points.
    EXPECT_EQ(polygon.ApplyCommand(ID_EDIT_POINTS, clone), 1);
    EXPECT_EQ(polygon.GetPoint(0), wxPoint(110, 10));
    EXPECT_EQ(polygon.x1, 110);
    TData plain;
    // A plain object has no points to give, so the points stay even though 1 is returned.
    EXPECT_EQ(polygon.ApplyCommand(ID_SIZE, &plain), 1);
    EXPECT_EQ(polygon.GetPoint(0), wxPoint(110, 10)) << "only a polygon gives points";
}

TEST_F(PolygonTest, CommandsWithoutTheCanvas)
{
    TDataPolygone polygon(kTriangle, 3);
    const uint64_t mask = polygon.GetCommandMask();
    // A straight polygon offers only rounding on; once rounded, the mask offers rounding off.
    EXPECT_TRUE(mask & CommandBit(COMMAND_BIT_ROUNDING_ON));
    EXPECT_FALSE(mask & CommandBit(COMMAND_BIT_ROUNDING_OFF));
    EXPECT_TRUE(mask & CommandBit(COMMAND_BIT_BACKGROUND_COLOR));
    // With no canvas, each command still acts on the shape and returns its own id.
    EXPECT_EQ(polygon.DoCommand(nullptr, ID_ROUNDING_ON), ID_ROUNDING_ON);
    EXPECT_TRUE(polygon.IsSpline());
    EXPECT_TRUE(polygon.GetCommandMask() & CommandBit(COMMAND_BIT_ROUNDING_OFF));
    EXPECT_EQ(polygon.DoCommand(nullptr, ID_ROUNDING_OFF), ID_ROUNDING_OFF);
    EXPECT_FALSE(polygon.IsSpline());
    // Reverses the point order: (0,0), (10,0), (0,10) becomes (0,10), (10,0), (0,0).
    EXPECT_EQ(polygon.DoCommand(nullptr, ID_SWAP_ENDS), ID_SWAP_ENDS);
    EXPECT_EQ(polygon.GetPoint(0), wxPoint(0, 10));
    EXPECT_EQ(polygon.GetPoint(2), wxPoint(0, 0));

    TRect target(wxPoint(30, 40), wxPoint(50, 60));
    // Placing by move puts the box's top-left corner on the target's top-left corner, (30, 40).
    EXPECT_EQ(polygon.PlaceAt(target, PLACE_MOVE), PLACE_MOVE);
    EXPECT_EQ(polygon.x1, 30);
    EXPECT_EQ(polygon.y1, 40);
    EXPECT_EQ(polygon.PlaceAt(TRect(0, 0, 1, 1), PLACE_CENTRE), PLACE_CENTRE);
    EXPECT_EQ(polygon.x1, 30);
}

TEST_F(PolygonTest, FactoriesGiveBlankObjects)
{
    RegisterCurveShapes();
    // The L"Spline" argument makes the blank polygon start rounded, with one point.
    std::unique_ptr<TStreamable> rounded(CreateObject(KIND_DATA_POLYGONE, nullptr, L"Spline"));
    auto* polygon = dynamic_cast<TDataPolygone*>(rounded.get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->IsSpline());
    EXPECT_EQ(polygon->GetPointCount(), 1u);
    std::unique_ptr<TStreamable> line(CreateObject(KIND_DATA_POLY_LINE, nullptr, nullptr));
    EXPECT_EQ(line->GetKind(), KIND_DATA_POLY_LINE);
    std::unique_ptr<TStreamable> freehand(CreateObject(KIND_DATA_FREEHAND, nullptr, nullptr));
    ASSERT_NE(dynamic_cast<TDataFreehand*>(freehand.get()), nullptr);
    // A freehand line made for the reader gets at most one place, not the larger capture storage.
    EXPECT_LE(static_cast<TDataFreehand*>(freehand.get())->GetPointCapacity(), 1u)
        << "a blank line for the reader reserves no capture storage";
}

TEST_F(PolygonTest, DrawsFilledWithItsBrushAndStrokedWithItsPen)
{
    TDataPolygone polygon(kSquare, 4);
    polygon.SetPen(TPen(wxColour(0, 0, 255), 3, wxPENSTYLE_SOLID));
    polygon.SetColour(DATA_COLOUR_BACKGROUND, wxColour(255, 0, 0));
    TDataPolyLine line(kSquare, 4);
    line.SetPen(TPen(wxColour(0, 0, 255), 3, wxPENSTYLE_SOLID));
    // A capacity of 0 gives no point storage at all.
    TDataPolygone empty(0u);

    bool drewPolygon = false, drewLine = false, drewEmpty = true;
    const wxImage image = Render(140, 60, [&](wxGCDC& dc) {
        drewPolygon = polygon.Draw(&dc, DRAW_NORMAL, 0, nullptr);
        // The multiline square now spans x 80..120 and sits beside the polygon at 10..50.
        line.MoveBy(70, 0);
        drewLine = line.Draw(&dc, DRAW_NORMAL, 0, nullptr);
        drewEmpty = empty.Draw(&dc, DRAW_NORMAL, 0, nullptr);
    });
    EXPECT_TRUE(drewPolygon);
    EXPECT_TRUE(drewLine);
    EXPECT_FALSE(drewEmpty) << "no point storage draws nothing";
    // The inside is filled with the brush colour and the left, closing edge is stroked with the
    // pen.
    EXPECT_EQ(PixelAt(image, 30, 30), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 10, 30), wxColour(0, 0, 255)) << "closing edge";
    EXPECT_EQ(PixelAt(image, 5, 5), *wxWHITE);
    // The multiline: stroked only, and no edge back to its first point.
    EXPECT_EQ(PixelAt(image, 100, 30), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 120, 30), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 80, 30), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 80, 50), wxColour(0, 0, 255));
}

TEST_F(PolygonTest, DrawingTurnsAboutPointZero)
{
    // A bar 20 wide and 4 high with point 0 at its top-left corner (30,30).
    const wxPoint bar[] = {{30, 30}, {50, 30}, {50, 34}, {30, 34}};
    TDataPolygone polygon(bar, 4);
    polygon.SetPen(TPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
    polygon.SetColour(DATA_COLOUR_BACKGROUND, wxColour(255, 0, 0));
    // Turning 90 about (30,30) takes (50,30) to (30,10): the bar now spans x 30..34, y 10..30.
    polygon.SetAngle(90, 0);
    polygon.UpdateBounds();
    const wxImage image = Render(60, 60, [&](wxGCDC& dc) { polygon.Draw(&dc, DRAW_NORMAL, 0, nullptr); });
    EXPECT_EQ(PixelAt(image, 40, 32), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 32, 20), wxColour(255, 0, 0)) << "turned upwards, counter-clockwise";
}

using PolyLineTest = ShapeTest;

TEST_F(PolyLineTest, RecordNestsThePolygonRecord)
{
    TDataPolyLine line(kElbow, 3);
    // A multiline is never filled: its brush is transparent.
    EXPECT_EQ(line.GetBrush().GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
    const std::string expected =
        "TDataPolyLine 3\n\tTDataPolygone 2 0\n\tTPolygone 0 3 0 0 100 0 100 100 \n\t" + DataPartOf(line);
    EXPECT_EQ(RecordOf(line), expected);
    TDataPolyLine back(1u);
    MemoryIn in(expected);
    back.Read(in);
    EXPECT_EQ(RecordOf(back), expected);
}

TEST_F(PolyLineTest, VersionTwoKeptTheSplineOnItsLine)
{
    // In version 2 the multiline head held the spline switch ("2 1") and the nested polygon record
    // was version 1.
    MemoryIn in(std::string("TDataPolyLine 2 1\n\tTDataPolygone 1\n\tTPolygone 0 3 0 0 100 0 100 100 \n\t") +
                kOldData);
    TDataPolyLine line(1u);
    line.Read(in);
    EXPECT_TRUE(line.IsSpline());
    // The smoothed points are rebuilt after reading: three points give nine, the same count the
    // freehand test expects for its three points.
    EXPECT_EQ(line.GetSmoothedCount(), 7 * 1 - 3 + 5) << "rebuilt after reading";
    // The box comes from the points, not from the box line of the base record.
    EXPECT_EQ(line.x2, 100) << "bounds from the points";
    EXPECT_LE(in.GetRemaining(), 1u) << "only the last line end is left";
}

TEST_F(PolyLineTest, SmoothedPointsFollowTheRoundedFlag)
{
    const wxPoint zigzag[] = {{0, 0}, {20, 0}, {20, 20}, {40, 20}};
    TDataPolyLine line(zigzag, 4);
    // Rounding is off, so no smoothed points are kept.
    line.UpdateSmoothedPoints();
    EXPECT_EQ(line.GetSmoothedCount(), 0);
    line.DoCommand(nullptr, ID_ROUNDING_ON);
    // Four points give 15 smoothed points, and the curve starts and ends on the first and last
    // points.
    ASSERT_EQ(line.GetSmoothedCount(), 15);
    EXPECT_EQ(line.GetSmoothedPoints()[0], wxRealPoint(0, 0));
    EXPECT_EQ(line.GetSmoothedPoints()[14], wxRealPoint(40, 20));

    TDataPolyLine segment(zigzag, 2);
    segment.DoCommand(nullptr, ID_ROUNDING_ON);
    // With only two points there is nothing to round.
    EXPECT_EQ(segment.GetSmoothedCount(), 0) << "two points stay straight";

    std::unique_ptr<TData> copy(line.Clone(nullptr, 0));
    auto* clone = dynamic_cast<TDataPolyLine*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSmoothedCount(), 15);
    // The clone owns a separate smoothed array with the same count.
    EXPECT_NE(clone->GetSmoothedPoints(), line.GetSmoothedPoints());
    // A multiline has no inside, so no background colour is offered.
    EXPECT_FALSE(line.GetCommandMask() & CommandBit(COMMAND_BIT_BACKGROUND_COLOR));
}

TEST_F(PolyLineTest, HitTestFollowsTheDrawnLine)
{
    const wxPoint loop[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
    TDataPolyLine closedLooking(loop, 5);
    // Even a line that returns to its start has no inside to hit.
    EXPECT_FALSE(closedLooking.HitTest(30, 30)) << "no inside";
    EXPECT_TRUE(closedLooking.HitTest(30, 10));
    // A pen of width 1 counts as 2, so (30,11), one pixel below the top edge, still hits.
    EXPECT_TRUE(closedLooking.HitTest(30, 11)) << "a pen of width 1 counts as 2";

    TDataPolyLine elbow(kElbow, 3);
    EXPECT_TRUE(elbow.HitTest(99, 1));
    elbow.DoCommand(nullptr, ID_ROUNDING_ON);
    // (99,1) lies one pixel diagonally in from the corner at (100,0); the rounded curve passes
    // further inside, while (87,12) lies on it.
    EXPECT_FALSE(elbow.HitTest(99, 1)) << "the rounded curve cuts the corner";
    EXPECT_TRUE(elbow.HitTest(87, 12));
    EXPECT_TRUE(elbow.HitTest(20, 0));
}

// A rounded line too long for its flattened curve to be kept is hit-tested along the same curve.
TEST_F(PolyLineTest, ALineTooLongToKeepItsCurveIsHitAlongTheCurve)
{
    // A staircase of 20-pixel steps: each corner is cut by its curve.
    std::vector<wxPoint> stairs;
    // Point i is ((i+1)/2*20, i/2*20): (0,0), (20,0), (20,20), (40,20)..., alternating horizontal
    // and vertical steps of 20.
    for (int i = 0; i < 200000; ++i)
        stairs.emplace_back((i + 1) / 2 * 20, i / 2 * 20);
    const int n = static_cast<int>(stairs.size());
    // The smoothed count must exceed the limit for the line to drop its kept curve.
    ASSERT_GT(GetSmoothedPointCount(n, TDataPolyLine::kSmoothSteps), TDataPolyLine::kMaxKeptSmoothedPoints);
    TDataPolyLine line(stairs.data(), stairs.size());
    line.DoCommand(nullptr, ID_ROUNDING_ON);
    EXPECT_EQ(line.GetSmoothedCount(), 0) << "not kept";

    // A reference curve built with the same steps gives the expected answer for each probe.
    std::vector<wxRealPoint> curve(
        static_cast<size_t>(GetSmoothedPointCount(n, TDataPolyLine::kSmoothSteps)));
    SmoothPolylineInt(curve.data(), static_cast<int>(curve.size()), stairs.data(), n,
                      TDataPolyLine::kSmoothSteps);
    // A probe is on the curve when it lies within 2 pixels of some segment of the reference curve.
    const auto onCurve = [&](int x, int y) {
        for (size_t i = 0; i + 1 < curve.size(); ++i)
            if (IsPointNearSegment(x, y, int(curve[i].x), int(curve[i].y), int(curve[i + 1].x),
                                   int(curve[i + 1].y), 2))
                return true;
        return false;
    };
    // Around the outer corner of a step near the end, and around the inner one after it.
    const wxPoint corner = stairs[199001];
    int hits = 0, misses = 0;
    for (const wxPoint d :
         {wxPoint(-1, 1), wxPoint(-2, 2), wxPoint(-3, 3), wxPoint(-4, 4), wxPoint(-6, 6), wxPoint(-10, 0),
          wxPoint(0, 10), wxPoint(0, 20), wxPoint(5, 25), wxPoint(3, 17)}) {
        const wxPoint at = corner + d;
        const bool expected = onCurve(at.x, at.y);
        EXPECT_EQ(line.HitTest(at.x, at.y), expected) << at.x << "," << at.y;
        ++(expected ? hits : misses);
    }
    // At least one hit and one miss are needed, so the comparison cannot pass with HitTest always
    // true or always false.
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

using FreehandTest = ShapeTest;

TEST_F(FreehandTest, RecordAndKind)
{
    TDataFreehand line(kElbow, 3);
    // A freehand line starts rounded, and although its record nests a multiline it does not report
    // that kind.
    EXPECT_TRUE(line.IsSpline());
    EXPECT_FALSE(line.IsKindOf(KIND_DATA_POLY_LINE));
    EXPECT_TRUE(line.IsKindOf(KIND_DATA_FREEHAND));
    const std::string record = RecordOf(line);
    EXPECT_EQ(record.rfind("TDataFreehand 1\n\tTDataPolyLine 3\n\tTDataPolygone 2 1\n\tTPolygone 0 3 ", 0),
              0u);
    TDataFreehand back(1u);
    MemoryIn in(record);
    back.Read(in);
    EXPECT_EQ(RecordOf(back), record);
    // Reading rebuilds nine smoothed points from the three points.
    EXPECT_EQ(back.GetSmoothedCount(), 9);

    std::unique_ptr<TData> copy(line.Clone(nullptr, 0));
    EXPECT_EQ(copy->GetKind(), KIND_DATA_FREEHAND);
    EXPECT_EQ(RecordOf(*copy), record);
}

TEST_F(FreehandTest, SamplingLeavesAPointEverySevenPixels)
{
    const wxPoint origin(0, 0);
    TDataFreehand line(&origin, 1);
    line.BeginCapture();
    // A capture with a single point is not yet valid.
    EXPECT_FALSE(line.IsValidCapture());
    // A zero movement is refused; any other movement is accepted.
    EXPECT_FALSE(line.CanResizeBy(nullptr, 0, 0));
    EXPECT_TRUE(line.CanResizeBy(nullptr, 1, 0));
    // The first movement appends a second point that follows the mouse.
    line.ResizeBy(2, 0);
    EXPECT_EQ(line.GetPointCount(), 2u);
    line.ResizeBy(2, 0);
    EXPECT_EQ(line.GetPointCount(), 2u) << "below 7 pixels the last point only follows";
    EXPECT_EQ(line.GetPoint(1), wxPoint(4, 0));
    EXPECT_TRUE(line.IsValidCapture());
    // At 7 pixels from point 0 the following point stays at (7,0), and a new last point is
    // appended there to follow on.
    line.ResizeBy(3, 0);
    EXPECT_EQ(line.GetPointCount(), 3u);
    EXPECT_EQ(line.GetPoint(1), wxPoint(7, 0));
    EXPECT_EQ(line.GetPoint(2), wxPoint(7, 0));

    // 2000 steps of 10 pixels overfill the capture storage.
    for (int i = 0; i < 2000; ++i)
        line.ResizeBy(0, 10);
    EXPECT_EQ(line.GetPointCount(), TDataFreehand::kCaptureCapacity);
    // Point 999 still reaches the total travel of 2000 * 10 = 20000.
    EXPECT_EQ(line.GetPoint(999).y, 20000) << "the last point still follows the mouse";

    TDataFreehand still(&origin, 1);
    still.BeginCapture();
    still.ResizeBy(1, 0);
    // Moving out and back leaves every point at the origin, so the capture is not valid.
    still.ResizeBy(-1, 0);
    EXPECT_FALSE(still.IsValidCapture()) << "all points on one spot";
}

} // namespace
