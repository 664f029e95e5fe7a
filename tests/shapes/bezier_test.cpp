/*
 * Tests for the quadratic curve shape TDataBezier, built from a start, an end and a control point
 * and flattened into 21 samples. The box comes from the samples with one unit to spare on each
 * side, so it holds the curve rather than the control point, and hit tests follow the curve, not
 * its chord. The tests also cover the record with its spare field, the older record layout, the
 * edit handle that picks which point ResizeBy moves, and how position and size commands from a
 * working copy carry the points along.
 */
#include <memory>
#include <string>

#include "base/command_ids.h"
#include "shape_fixture.h"
#include "shapes/bezier.h"

namespace {

using BezierTest = ShapeTest;

TEST_F(BezierTest, CurveSamplesAndBounds)
{
    TDataBezier point(wxPoint(5, 5), wxPoint(5, 5), wxPoint(5, 5));
    ASSERT_EQ(point.GetSampleCount(), 21);
    // Sample 10 is the middle of the curve; with all three points equal, the samples and the box
    // collapse onto (5,5), padded by one unit.
    EXPECT_EQ(point.GetSamples()[10], wxRealPoint(5, 5));
    EXPECT_EQ(point.x1, 4);
    EXPECT_EQ(point.x2, 6);
    EXPECT_EQ(point.y1, 4);
    EXPECT_EQ(point.y2, 6);

    // The bounds hold the curve, not the control point.
    TDataBezier arch(wxPoint(0, 0), wxPoint(100, 0), wxPoint(50, 100));
    EXPECT_EQ(arch.GetSamples()[0], wxRealPoint(0, 0));
    EXPECT_EQ(arch.GetSamples()[20], wxRealPoint(100, 0));
    // With both ends at height 0 and the control at 100, the curve peaks at 50, so y2 is 51 and y1
    // is -1 with the one-unit margin.
    EXPECT_EQ(arch.y1, -1);
    EXPECT_EQ(arch.y2, 51);
    EXPECT_EQ(arch.x2, 101);
    EXPECT_TRUE(arch.HitTest(50, 50));
    EXPECT_FALSE(arch.HitTest(50, 1)) << "the chord is not the curve";
    EXPECT_GT(arch.GetArea(), 100.0);

    TDataBezier blank;
    // A default-built curve has no samples, so no point hits.
    EXPECT_EQ(blank.GetSampleCount(), 0);
    EXPECT_FALSE(blank.HitTest(0, 0));
}

TEST_F(BezierTest, RecordKeepsTheSpareAndReadsTheOldPen)
{
    // After the type name come a 1, start (0,0), end (100,0), control (50,100), then the spare
    // value 7, which reading keeps and writing gives back unchanged.
    const std::string head = "TDataBezier 1 0 0 100 0 50 100 7\n\t";
    TDataBezier arch(wxPoint(0, 0), wxPoint(100, 0), wxPoint(50, 100));
    MemoryIn in(head + DataPartOf(arch));
    TDataBezier back;
    back.Read(in);
    EXPECT_EQ(back.GetSampleCount(), 21) << "the curve is rebuilt after reading";
    EXPECT_EQ(back.y2, 51);
    EXPECT_EQ(RecordOf(back), head + DataPartOf(arch));

    // A record with 0 after the type name holds its pen before the data part and carries a TRect
    // part; reading converts it, taking pen width 3, end (3,4) and control (5,6).
    MemoryIn old("TDataBezier 0 1 2 3 4 5 6 0\n\tTPen 3 100 3 3 4278190335 0 0 130 122\n"
                 "\tTData 2 0 255 65280 8 0\n\tTRect 1 0 0 10 10 0 0\n");
    TDataBezier converted;
    converted.Read(old);
    EXPECT_EQ(converted.GetPen().GetWidth(), 3);
    wxPoint s, e, c;
    converted.GetPoints(&s, &e, &c);
    EXPECT_EQ(e, wxPoint(3, 4));
    EXPECT_EQ(c, wxPoint(5, 6));
}

TEST_F(BezierTest, AReadCurveHitsAndMeasuresWhereItLiesAfterAMove)
{
    // The flattened copy is made when first needed: before or after the move, it follows the curve.
    const TDataBezier arch(wxPoint(0, 0), wxPoint(100, 0), wxPoint(50, 100));
    const double area = arch.GetArea();
    // Both orders run, so samples built before the move and samples first built after it must both
    // end up at the moved place.
    for (const bool askedBeforeMove : {false, true}) {
        SCOPED_TRACE(askedBeforeMove ? "hit tested before the move" : "moved first");
        MemoryIn in(RecordOf(arch));
        TDataBezier back;
        back.Read(in);
        EXPECT_EQ(back.y2, 51);
        if (askedBeforeMove) {
            EXPECT_TRUE(back.HitTest(50, 50));
        }
        back.MoveBy(10, 20);
        EXPECT_TRUE(back.HitTest(60, 70));
        EXPECT_FALSE(back.HitTest(50, 50));
        // (60,21) lies just below the moved chord at y 20 and inside the box, yet it misses.
        EXPECT_FALSE(back.HitTest(60, 21)) << "the chord is not the curve";
        EXPECT_DOUBLE_EQ(back.GetArea(), area);
        ASSERT_EQ(back.GetSampleCount(), 21);
        EXPECT_EQ(back.GetSamples()[20], wxRealPoint(110, 20));
        EXPECT_EQ(back.y1, 19);
        EXPECT_EQ(back.x2, 111);
    }
}

TEST_F(BezierTest, EditHandleChoosesThePointThatMoves)
{
    TDataBezier curve(wxPoint(10, 10), wxPoint(50, 10), wxPoint(30, 10));
    const TRect page(0, 0, 50, 50);
    // The handle starts on the end point (50,10), which already touches the page's right edge, so
    // any step to the right is refused.
    EXPECT_FALSE(curve.CanResizeBy(&page, 1, 0)) << "the end point lies on the border";
    EXPECT_TRUE(curve.CanResizeBy(&page, -1, 0));
    curve.ResizeBy(-10, 5);
    wxPoint s, e, c;
    curve.GetPoints(&s, &e, &c);
    EXPECT_EQ(e, wxPoint(40, 15));
    curve.SetEditHandle(TDataBezier::kHandleControl);
    // With the control handle only the control point (30,10) is checked against the page, and
    // ResizeBy moves it to (30,40) while the start stays.
    EXPECT_TRUE(curve.CanResizeBy(&page, 0, 30)) << "only the control point is tested";
    curve.ResizeBy(0, 30);
    curve.GetPoints(&s, &e, &c);
    EXPECT_EQ(c, wxPoint(30, 40));
    EXPECT_EQ(s, wxPoint(10, 10));

    const wxRealPoint before = curve.GetSamples()[7];
    curve.MoveTo(0, 0);
    EXPECT_EQ(curve.x1, 0);
    EXPECT_EQ(curve.y1, 0);
    // MoveTo puts the box corner at (0,0); the box began at x 9, one unit left of the start point,
    // so every sample shifts by -9.
    EXPECT_EQ(curve.GetSamples()[7].x, before.x - 9);

    std::unique_ptr<TData> copy(curve.Clone(nullptr, 1));
    auto* clone = dynamic_cast<TDataBezier*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(RecordOf(*clone), RecordOf(curve));
    clone->ResizeBy(5, 5); // a fresh copy moves its end point
    wxPoint cs, ce, cc;
    clone->GetPoints(&cs, &ce, &cc);
    curve.GetPoints(&s, &e, &c);
    EXPECT_EQ(ce, wxPoint(e.x + 5, e.y + 5));
    // ID_CURVE_SHAPE takes the clone's points and returns 1.
    EXPECT_EQ(curve.ApplyCommand(ID_CURVE_SHAPE, clone), 1);
    curve.GetPoints(&s, &e, &c);
    EXPECT_EQ(e, ce);
}

TEST_F(BezierTest, DrawsTheCurveOnly)
{
    TDataBezier arch(wxPoint(10, 10), wxPoint(90, 10), wxPoint(50, 90));
    arch.SetPen(TPen(wxColour(0, 0, 255), 3, wxPENSTYLE_SOLID));
    const wxImage image =
        Render(100, 60, [&](wxGCDC& dc) { EXPECT_TRUE(arch.Draw(&dc, DRAW_NORMAL, 0, nullptr)); });
    // (50,50) is the peak of the curve between (10,10) and (90,10) with control (50,90); the chord
    // at (50,10) and the inside at (50,30) stay white.
    EXPECT_EQ(PixelAt(image, 50, 50), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 50, 10), *wxWHITE);
    EXPECT_EQ(PixelAt(image, 50, 30), *wxWHITE) << "never filled";
}

// The position and size dialogs change the box of a working copy: the points follow it.
TEST_F(BezierTest, SetPositionAndSizeMoveTheEndAndControlPoints)
{
    TDataBezier curve(wxPoint(0, 0), wxPoint(100, 0), wxPoint(50, 100));
    const int beforeX1 = curve.x1;
    const int beforeY2 = curve.y2;
    wxPoint s, e, c;

    std::unique_ptr<TData> moved(curve.Clone(nullptr, 1));
    moved->x1 += 30;
    moved->x2 += 30;
    moved->y1 += 40;
    moved->y2 += 40;
    curve.ApplyCommand(ID_POSITION, moved.get());
    curve.GetPoints(&s, &e, &c);
    // Moving the copy's box by (30,40) moves the start, end and control points by the same amount.
    EXPECT_EQ(s, wxPoint(30, 40));
    EXPECT_EQ(e, wxPoint(130, 40));
    EXPECT_EQ(c, wxPoint(80, 140));
    EXPECT_EQ(curve.x1, beforeX1 + 30);
    EXPECT_EQ(curve.y2, beforeY2 + 40);

    // Twice as wide from the same corner: the curve fills the new box, y stays.
    std::unique_ptr<TData> sized(curve.Clone(nullptr, 1));
    sized->x2 = curve.x1 + 2 * (curve.x2 - curve.x1);
    curve.ApplyCommand(ID_SIZE, sized.get());
    curve.GetPoints(&s, &e, &c);
    EXPECT_EQ(s, wxPoint(30, 40));
    // The points map from the box inside its one-unit margin: x2 goes from 131 to 233, so x
    // 30..130 becomes 30..232, the control at 80 goes to 131, and y is unchanged.
    EXPECT_EQ(e, wxPoint(232, 40));
    EXPECT_EQ(c, wxPoint(131, 140));
    EXPECT_EQ(curve.x2, sized->x2);
    EXPECT_EQ(curve.y1, sized->y1);
    EXPECT_EQ(curve.y2, sized->y2);

    // A copy whose box was not touched keeps its points as they are.
    std::unique_ptr<TData> same(curve.Clone(nullptr, 1));
    // With an unchanged box, ID_POSITION leaves all three points where they are.
    curve.ApplyCommand(ID_POSITION, same.get());
    wxPoint s2, e2, c2;
    curve.GetPoints(&s2, &e2, &c2);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(e2, e);
    EXPECT_EQ(c2, c);
}

} // namespace
