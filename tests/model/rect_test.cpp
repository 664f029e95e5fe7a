/*
 * Covers the rectangle type, which keeps its bounds as x1, y1, x2 and y2. The tests cover resizing
 * with an optional kept ratio and the Can checks that a centre stays within a limit rectangle.
 * They also cover placement and bounds modes, extents wider than an int, and the text record.
 * TShape overrides MoveBy, GetPivot and GetLineWidth, so tests can tell which paths call these
 * virtual methods and which work on a plain copy. A plain TRect turns about its top-left corner
 * with line width 1, while TShape turns about its centre with width 5.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/command_ids.h"
#include "model/rect.h"
#include "model/stream.h"
#include "test_util.h"

namespace {

void ExpectBounds(const TRect& r, int x1, int y1, int x2, int y2)
{
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
    EXPECT_EQ(r.x2, x2);
    EXPECT_EQ(r.y2, y2);
}

// A shape with its own geometry: it counts its moves and turns about its centre.
class TShape : public TRect
{
public:
    // TShape sets its own kind, so copies and assignments show whether the kind travels with the
    // geometry.
    TShape(int x, int y, int w, int h) : TRect(x, y, w, h) { m_kind = KIND_DATA_RECTANGLE; }
    bool MoveBy(int dx, int dy) override
    {
        ++moves;
        return TRect::MoveBy(dx, dy);
    }
    wxPoint GetPivot() const override { return GetCentre(); }
    int GetLineWidth() const override { return 5; }
    int moves = 0;
};

} // namespace

TEST(Rect, ConstructorsAndCopy)
{
    ExpectBounds(TRect(), 0, 0, 0, 0);
    // The (x, y, width, height) form sets x2 = x + width without swapping, so a width of -5 from
    // 10 gives x2 = 5. The two-point form orders its corners.
    ExpectBounds(TRect(10, 20, -5, 30), 10, 20, 5, 50); // not normalised
    ExpectBounds(TRect(wxPoint(10, 50), wxPoint(0, 20)), 0, 20, 10, 50);
    ExpectBounds(TRect(wxRect(10, 20, 30, 40)), 10, 20, 40, 60);
    EXPECT_EQ(TRect().GetKind(), KIND_RECT);

    TShape shape(1, 2, 30, 40);
    shape.corner = 3;
    shape.SetAngle(45, 0);
    // Setting the keep-ratio flag records the current size, 30 by 40, as the ratio reference. The
    // copy carries it along with the corner and the angle, but takes KIND_RECT as its kind.
    shape.SetRectFlag(RECT_KEEP_RATIO, true);
    const TRect copy(shape);
    EXPECT_EQ(copy.GetKind(), KIND_RECT);
    ExpectBounds(copy, 1, 2, 31, 42);
    EXPECT_EQ(copy.corner, 3);
    EXPECT_EQ(copy.angle, 45);
    EXPECT_EQ(copy.ratioWidth, 30);
    EXPECT_EQ(copy.ratioHeight, 40);
    EXPECT_TRUE(copy.TestRectFlag(RECT_KEEP_RATIO));

    // Assigning geometry keeps what the target is.
    TShape target(0, 0, 1, 1);
    // Assigning through the base reference copies the bounds only.
    static_cast<TRect&>(target) = TRect(5, 5, 10, 10);
    EXPECT_EQ(target.GetKind(), KIND_DATA_RECTANGLE);
    ExpectBounds(target, 5, 5, 15, 15);
}

TEST(Rect, HitTestIncludesEdges)
{
    const TRect r(10, 20, 30, 40);
    // Both edges count as inside, so a rectangle 30 wide starting at x 10 accepts x from 10 to 40.
    // A rectangle is also inside itself.
    EXPECT_TRUE(r.HitTest(10, 20));
    EXPECT_TRUE(r.HitTest(40, 60));
    EXPECT_TRUE(r.HitTestPoint(wxPoint(40, 20)));
    EXPECT_FALSE(r.HitTest(9, 20));
    EXPECT_FALSE(r.HitTest(41, 60));
    EXPECT_FALSE(r.HitTest(40, 61));
    EXPECT_TRUE(TRect(10, 20, 5, 5).IsInside(r));
    EXPECT_TRUE(r.IsInside(r));
    EXPECT_FALSE(TRect(9, 20, 5, 5).IsInside(r));
}

TEST(Rect, SetAngleKeepsTheSign)
{
    const struct
    {
        int in, stored;
    } cases[] = {{-370, -10}, {720, 0}, {359, 359}, {360, 0}, {-359, -359}, {-720, 0}, {45, 45}};
    for (const auto& c : cases) {
        TRect r;
        r.SetAngle(c.in, 0);
        EXPECT_EQ(r.GetAngle(0), c.stored) << c.in;
    }
}

TEST(Rect, ResizeByTable)
{
    // Each case starts from 200 by 100 at (10, 20). With the flag and a usable reference, the
    // larger move leads and the other side follows the reference ratio. A move of 10 across gives
    // width 210 and height 210 * 100 / 200 = 105, and a move of (-4, 10) makes height 110 lead to
    // width 220. A zero reference width or height falls back to moving each side alone. No side
    // goes below 0.
    const struct
    {
        bool keepRatio;
        int ratioWidth, ratioHeight;
        int dw, dh;
        int newWidth, newHeight;
        bool changed;
    } cases[] = {
        {true, 200, 100, 10, 4, 210, 105, true},
        {true, 200, 100, 5, -5, 190, 95, true},   // equal moves: the height leads
        {true, 200, 100, -4, 10, 220, 110, true}, // the height leads
        {true, 200, 100, 1, 0, 201, 101, true},   // 100.5 rounds away from zero
        {true, 200, 100, -500, 0, 0, 0, true},    // never past the left and top edges
        {true, 200, 100, 0, 0, 200, 100, false},
        {true, 100, 100, 0, 10, 110, 110, true}, // the reference, not the current size, decides
        {true, 0, 100, 10, 4, 210, 104, true},   // no ratio reference: as without the flag
        {true, 200, 0, 10, 4, 210, 104, true},
        {false, 0, 0, 10, 4, 210, 104, true},
        {false, 0, 0, -500, 0, 0, 100, true},
        {false, 0, 0, 0, -500, 200, 0, true},
        {false, 0, 0, 0, 0, 200, 100, false},
    };
    for (const auto& c : cases) {
        TRect r(10, 20, 200, 100);
        if (c.keepRatio) {
            r.rectFlags = RECT_KEEP_RATIO;
            r.ratioWidth = c.ratioWidth;
            r.ratioHeight = c.ratioHeight;
        }
        SCOPED_TRACE(testing::Message()
                     << c.ratioWidth << "x" << c.ratioHeight << " by " << c.dw << "," << c.dh);
        EXPECT_EQ(r.ResizeBy(c.dw, c.dh), c.changed);
        // ResizeBy keeps the top-left fixed and moves only x2 and y2.
        EXPECT_EQ(r.x1, 10);
        EXPECT_EQ(r.y1, 20);
        EXPECT_EQ(r.GetWidth(), c.newWidth);
        EXPECT_EQ(r.GetHeight(), c.newHeight);
    }

    // The flag set on a rectangle of zero width takes no usable reference.
    TRect flat(0, 0, 0, 100);
    flat.SetRectFlag(RECT_KEEP_RATIO, true);
    // SetSize does not change the reference. The flag was set at width 0 and kept 0 by 100, so the
    // resize acts as if there were no flag.
    flat.SetSize(200, 100);
    EXPECT_TRUE(flat.ResizeBy(10, 4));
    EXPECT_EQ(flat.GetSize(), wxSize(210, 104));
}

TEST(Rect, ResizeToZeroThenNoChange)
{
    TRect r(0, 0, 100, 50);
    EXPECT_TRUE(r.ResizeBy(-500, 0));
    EXPECT_EQ(r.x2, r.x1);
    // Shrinking a width that is already 0 changes nothing and returns false. A move by (0, 0) also
    // returns false.
    EXPECT_FALSE(r.ResizeBy(-500, 0));
    EXPECT_FALSE(r.MoveBy(0, 0));
    EXPECT_TRUE(r.MoveBy(0, 1));
    ExpectBounds(r, 0, 1, 0, 51);
}

TEST(Rect, CanResizeByCornerRule)
{
    TRect r(0, 0, 30, 30);
    // With corner 10, the width and height must stay above twice the corner, which is 20. A change
    // of -9 leaves 21 and passes.
    r.SetCorner(10);
    const TRect page(0, 0, 1000, 1000);
    EXPECT_FALSE(r.CanResizeBy(&page, -10, 0)); // a width of 20 is not above 20
    EXPECT_FALSE(r.CanResizeBy(&page, 0, -10));
    EXPECT_TRUE(r.CanResizeBy(&page, -9, 0));
    EXPECT_TRUE(r.CanResizeBy(&page, 0, 0));
    // -9 goes on to the centre test: the shrunk rectangle's centre (10, 15) is outside this limit.
    const TRect rightHalf(15, 0, 100, 100);
    EXPECT_FALSE(r.CanResizeBy(&rightHalf, -9, 0));
    EXPECT_TRUE(r.CanResizeBy(&rightHalf, 0, 0)); // no change is always allowed
}

TEST(Rect, CentreTests)
{
    const TRect page(0, 0, 100, 100);
    const TRect r(0, 0, 20, 20); // centre (10, 10)
    // Centre tests include the page edges. Moving by 90 puts the centre at x 100, which passes;
    // moving by 91 puts it at 101, which fails.
    EXPECT_TRUE(r.CanMoveBy(&page, 90, 0));
    EXPECT_FALSE(r.CanMoveBy(&page, 91, 0));
    EXPECT_TRUE(r.CanMoveTo(&page, 80, 80));
    EXPECT_FALSE(r.CanMoveToPoint(&page, wxPoint(-11, 0)));
    // SetSize keeps the top-left, so 200 by 200 puts the centre at (100, 100), on the edge, while
    // 202 wide puts it at x 101.
    EXPECT_TRUE(r.CanSetSize(&page, 200, 200));
    EXPECT_FALSE(r.CanSetExtent(&page, wxSize(202, 20)));
    EXPECT_FALSE(r.CanSetSize(&page, -22, 20)); // not normalised: centre (-11, 10)
    // ResizeBy with 180 gives width 200 and centre x 100; with 182 the centre is at 101.
    EXPECT_TRUE(r.CanResizeBy(&page, 180, 0));
    EXPECT_FALSE(r.CanResizeBy(&page, 182, 0));
    // With no limit rectangle, every move passes.
    EXPECT_TRUE(r.CanMoveBy(nullptr, 1000, 0));

    // A turned object's centre is turned about its pivot by its angle: (10, 10) by 90 about
    // (0, 0) is (10, -10), above the page.
    TRect turned(r);
    turned.SetAngle(90, ID_ANGLE);
    // Moving by (0, 1) still leaves the turned centre above the page.
    EXPECT_FALSE(turned.CanMoveBy(&page, 0, 1));
    EXPECT_TRUE(turned.CanMoveBy(&page, -20, 0)); // (-10, 10) turned is (10, 10)
    EXPECT_FALSE(r.CanMoveBy(&page, -20, 0));
}

TEST(Rect, CanRotateTurnsOnlyForTheMainAngle)
{
    const TRect r(0, 0, 100, 100); // centre (50, 50); by 45 about (0, 0) it is (71, 0)
    const TRect aroundCentre(40, 40, 20, 20);
    const TRect aroundTurned(60, -5, 20, 10);
    // With ID_ANGLE_START the centre is tested unturned at (50, 50), inside aroundCentre. With 0
    // or ID_ANGLE it is turned by 45 to about (71, 0), which is inside aroundTurned only. Turning
    // by 0 leaves it at (50, 50).
    EXPECT_TRUE(r.CanRotate(&aroundCentre, 45, ID_ANGLE_START));
    EXPECT_FALSE(r.CanRotate(&aroundTurned, 45, ID_ANGLE_START));
    EXPECT_FALSE(r.CanRotate(&aroundCentre, 45, 0));
    EXPECT_TRUE(r.CanRotate(&aroundTurned, 45, 0));
    EXPECT_TRUE(r.CanRotate(&aroundTurned, 45, ID_ANGLE));
    EXPECT_TRUE(r.CanRotate(&aroundCentre, 0, 0));
}

TEST(Rect, CanSetCorner)
{
    const TRect r(0, 0, 30, 20);
    // The corner may be at most half the shorter side: a height of 20 allows 10 but not 11. A
    // corner of 0 passes and a negative one fails.
    EXPECT_TRUE(r.CanSetCorner(nullptr, 10));
    EXPECT_FALSE(r.CanSetCorner(nullptr, 11));
    EXPECT_TRUE(r.CanSetCorner(nullptr, 0));
    EXPECT_FALSE(r.CanSetCorner(nullptr, -1));
}

TEST(Rect, SetBoundsModes)
{
    // Each case starts from (10, 10) to (50, 30). PLACE_COPY takes src's bounds, and PLACE_MOVE
    // puts the top-left at src's top-left with the size still 40 by 20. PLACE_CENTRE centres on
    // (100, 200), giving 80, 190 to 120, 210. PLACE_ANCHOR treats src's x2 as an alignment value.
    // ALIGN_RIGHT with ALIGN_BOTTOM puts the bottom-right at the anchor, ALIGN_CENTRE centres on
    // it, and other values put the top-left there. An unknown mode such as 3 leaves the target
    // alone.
    const struct
    {
        int mode;
        TRect src;
        int x1, y1, x2, y2;
    } cases[] = {
        {PLACE_COPY, TRect(1, 2, 3, 4), 1, 2, 4, 6},
        {PLACE_MOVE, TRect(100, 200, 1, 1), 100, 200, 140, 220},
        {PLACE_CENTRE, TRect(100, 200, 0, 0), 80, 190, 120, 210},
        {PLACE_ANCHOR, TRect(100, 200, 0, 0), 100, 200, 140, 220},
        {PLACE_ANCHOR, TRect(100, 200, ALIGN_RIGHT - 100, ALIGN_BOTTOM - 200), 60, 180, 100, 200},
        {PLACE_ANCHOR, TRect(100, 200, ALIGN_CENTRE - 100, ALIGN_CENTRE - 200), 80, 190, 120, 210},
        {PLACE_ANCHOR, TRect(100, 200, 18 - 100, 18 - 200), 100, 200, 140, 220}, // 2 | 16 matches neither
        {3, TRect(100, 200, 1, 1), 10, 10, 50, 30},
    };
    for (const auto& c : cases) {
        TRect r(10, 10, 40, 20);
        r.SetBounds(c.src, c.mode);
        SCOPED_TRACE(c.mode);
        ExpectBounds(r, c.x1, c.y1, c.x2, c.y2);
    }

    // Centring goes through the object's own move.
    TShape shape(10, 10, 40, 20);
    shape.SetBounds(TRect(100, 200, 0, 0), PLACE_CENTRE);
    // A single MoveBy of (70, 180) carries the centre from (30, 20) to (100, 200).
    EXPECT_EQ(shape.moves, 1);
    ExpectBounds(shape, 80, 190, 120, 210);
    // ... while a centre test moves a plain copy.
    EXPECT_TRUE(shape.CanMoveBy(nullptr, 1, 1));
    EXPECT_EQ(shape.moves, 1);
}

TEST(Rect, GetBoundsModes)
{
    TRect r(10, 20, 30, 40);
    TRect out(-1, -1, 0, 0);
    // BOUNDS_ORIGIN_SIZE writes the width and height into x2 and y2.
    r.GetBounds(&out, BOUNDS_ORIGIN_SIZE);
    ExpectBounds(out, 10, 20, 30, 40);
    out = TRect(-1, -1, 0, 0);
    r.GetBounds(&out, BOUNDS_CENTRE);
    ExpectBounds(out, 25, 40, -1, -1); // x2 and y2 untouched
    r.GetBounds(&out, BOUNDS_ENDPOINTS);
    ExpectBounds(out, 10, 20, 40, 60);
    // BOUNDS_ROTATED_WIDE widens each side by the line width, which is 1 for a plain TRect. With
    // angle 0, BOUNDS_ROTATED matches the endpoints.
    r.GetBounds(&out, BOUNDS_ROTATED_WIDE);
    ExpectBounds(out, 9, 19, 41, 61);
    r.GetBounds(&out, BOUNDS_ROTATED);
    ExpectBounds(out, 10, 20, 40, 60);

    TRect square(0, 0, 10, 10);
    square.SetAngle(45, 0);
    square.GetBounds(&out, BOUNDS_ROTATED);
    // A square of side 10 is turned 45 about its top-left (0, 0). Its corners go to (7, -7), (7,
    // 7) and (14, 0), so the box is 0, -7 to 14, 7.
    ExpectBounds(out, 0, -7, 14, 7);

    // Widened by the object's line width and turned about its own pivot.
    TShape shape(0, 0, 10, 10);
    shape.SetAngle(90, 0);
    shape.GetBounds(&out, BOUNDS_ROTATED_WIDE);
    // TShape turns about its centre (5, 5), so a turn of 90 leaves the square in place. Its width
    // of 5 then widens the box to -5, -5 to 15, 15.
    ExpectBounds(out, -5, -5, 15, 15);
}

TEST(Rect, PlainOperations)
{
    TRect r(10, 20, 30, 40);
    EXPECT_EQ(r.GetCentre(), wxPoint(25, 40));
    EXPECT_EQ(TRect(0, 0, -5, 5).GetCentre(), wxPoint(-2, 2)); // halves truncated toward zero
    EXPECT_EQ(r.GetSize(), wxSize(30, 40));
    EXPECT_EQ(r.ToWxRect(), wxRect(10, 20, 30, 40));
    EXPECT_EQ(r.GetPivot(), wxPoint(10, 20));
    EXPECT_EQ(r.GetLineWidth(), 1);

    r.MoveTo(0, 0);
    ExpectBounds(r, 0, 0, 30, 40);
    r.SetSize(-10, 5);
    // With a negative width the result comes back ordered, from -10 to 0.
    ExpectBounds(r, -10, 0, 0, 5);
    r.Union(TRect(5, -5, 1, 1));
    ExpectBounds(r, -10, -5, 6, 5);
    r.Inflate(2);
    // Union reached (6, -4) from the added 1 by 1 rectangle at (5, -5). Inflate(2) then moves
    // every edge out by 2.
    ExpectBounds(r, -12, -7, 8, 7);
    r.SetTopLeft(1, 2);
    r.SetBottomRight(3, 4);
    ExpectBounds(r, 1, 2, 3, 4);

    EXPECT_TRUE(TRect(0, 0, 10, 10).Intersects(TRect(10, 10, 5, 5))); // touching
    EXPECT_FALSE(TRect(0, 0, 10, 10).Intersects(TRect(11, 0, 5, 5)));
    // This rectangle spans y from -6 to -1, one short of 0, so the two do not overlap.
    EXPECT_FALSE(TRect(0, 0, 10, 10).Intersects(TRect(0, -6, 5, 5)));

    EXPECT_TRUE(TRect(0, 0, 10, 10).IsSmallerThan(TRect(0, 0, 10, 11)));
    EXPECT_FALSE(TRect(0, 0, 10, 10).IsSmallerThan(TRect(0, 0, 5, 20))); // equal areas
    // Areas beyond 32 bits compare correctly.
    EXPECT_TRUE(TRect(0, 0, 50000, 50000).IsSmallerThan(TRect(0, 0, 100000, 100000)));
    EXPECT_FALSE(TRect(0, 0, 100000, 100000).IsSmallerThan(TRect(0, 0, 50000, 50000)));
    // 70000 squared is 4.9e9, which is beyond 32 bits, yet it still compares as the larger area.
    EXPECT_FALSE(TRect(0, 0, 70000, 70000).IsSmallerThan(TRect(0, 0, 30000, 30000)));
    EXPECT_TRUE(TRect(0, 0, 30000, 30000).IsSmallerThan(TRect(0, 0, 70000, 70000)));

    TRect flags(0, 0, 8, 4);
    flags.SetRectFlag(RECT_KEEP_RATIO, true);
    // TestRectFlag returns the set bits within the mask, not a bool.
    EXPECT_EQ(flags.TestRectFlag(0xFFFF), RECT_KEEP_RATIO);
    flags.SetSize(20, 20);
    flags.SetRectFlag(RECT_KEEP_RATIO, false);
    EXPECT_EQ(flags.TestRectFlag(RECT_KEEP_RATIO), 0);
    // Clearing the flag leaves the reference taken when it was set, 8 by 4, even after SetSize(20,
    // 20).
    EXPECT_EQ(flags.ratioWidth, 8);
    EXPECT_EQ(flags.ratioHeight, 4);
}

// A frame whose edges lie further apart than an int reaches: its width and height, its centre, its
// area and the sizes handed to the toolkit come from the 64-bit extent, never from one wrapped.
TEST(Rect, FramesWiderThanAnIntKeepTheirExtent)
{
    TRect wide;
    wide.x1 = INT32_MIN;
    wide.x2 = INT32_MAX;
    wide.y1 = -1600000000;
    wide.y2 = 1600000000;
    // INT32_MAX minus INT32_MIN is 4294967295, returned as a 64-bit value.
    EXPECT_EQ(wide.GetWidth(), int64_t(UINT32_MAX));
    EXPECT_EQ(wide.GetHeight(), 3200000000);
    // The centre is x1 plus half the width: INT32_MIN plus 2147483647 is -1, and y gives 0.
    EXPECT_EQ(wide.GetCentre(), wxPoint(-1, 0));
    // The sizes handed to the toolkit clamp each extent to INT32_MAX.
    EXPECT_EQ(wide.GetSize(), wxSize(INT32_MAX, INT32_MAX));
    EXPECT_EQ(wide.ToWxRect(), wxRect(INT32_MIN, -1600000000, INT32_MAX, INT32_MAX));
    TRect originAndSize;
    wide.GetBounds(&originAndSize, BOUNDS_ORIGIN_SIZE);
    EXPECT_EQ(originAndSize.x2, INT32_MAX);
    EXPECT_EQ(originAndSize.y2, INT32_MAX);
    EXPECT_TRUE(TRect(0, 0, 2000000000, 2000000000).IsSmallerThan(wide));
    EXPECT_FALSE(wide.IsSmallerThan(TRect(0, 0, 2000000000, 2000000000)));
    // Moved, it keeps as much of its extent as the int range holds.
    wide.MoveTo(-1600000000, 0);
    // -1600000000 plus 4294967295 is beyond the int range, so x2 clamps. y2 would be 3200000000
    // and clamps as well.
    EXPECT_EQ(wide.x2, INT32_MAX);
    EXPECT_EQ(wide.y2, INT32_MAX);
}

TEST(Rect, RecordBytes)
{
    TRect r(1, -2, 30, 40);
    r.SetAngle(-45, 0);
    r.SetCorner(6);
    const std::string bytes = WrittenBytes([&](DStreamOut& out) { r.Write(out); });
    // Version 1 lists x1, y1, x2, y2, the angle and the corner. A width of 30 and a height of 40
    // from (1, -2) give x2 31 and y2 38.
    EXPECT_EQ(bytes, "TRect 1 1 -2 31 38 -45 6\n");

    MemoryIn in(bytes);
    TRect back;
    back.Read(in);
    ExpectBounds(back, 1, -2, 31, 38);
    EXPECT_EQ(back.angle, -45);
    EXPECT_EQ(back.corner, 6);
}

TEST(Rect, RecordVersions)
{
    {
        MemoryIn in("TRect 0 1 2 3 4\nTPen 2 0\n");
        TRect r;
        r.angle = 30;
        r.corner = 5;
        // Version 0 holds only the four coordinates, and angle and corner are reset to 0 instead
        // of kept.
        r.Read(in);
        ExpectBounds(r, 1, 2, 3, 4);
        EXPECT_EQ(r.angle, 0);
        EXPECT_EQ(r.corner, 0);
        std::string word;
        in.ReadRawWord(word, 99);
        EXPECT_EQ(word, "TPen");
    }
    {
        // A newer record: the known fields, the rest of the line dropped; the angle as stored.
        MemoryIn in("TRect 2 1 2 3 4 400 6 7 8\nTPen 2 0\n");
        TRect r;
        r.SetRectFlag(RECT_KEEP_RATIO, true);
        r.Read(in);
        ExpectBounds(r, 1, 2, 3, 4);
        EXPECT_EQ(r.angle, 400);
        EXPECT_EQ(r.corner, 6);
        MemoryIn extreme("TRect 1 0 0 1 1 -2147483648 0\n");
        TRect e;
        e.Read(extreme);
        // -2147483648 comes back as -128, its remainder by 360, while 400 above is kept unreduced.
        EXPECT_EQ(e.angle, -128); // the same turn, and it can be negated
        // Read leaves the rect flags as they were.
        EXPECT_EQ(r.TestRectFlag(RECT_KEEP_RATIO), RECT_KEEP_RATIO);
        std::string word;
        in.ReadRawWord(word, 99);
        EXPECT_EQ(word, "TPen");
    }
    {
        // Another record: nothing read.
        MemoryIn in("TPen 2 0\n");
        TRect r(1, 1, 1, 1);
        r.Read(in);
        // Nothing is read: the bounds (1, 1) to (2, 2) stay, Tell stays 0 and the stream is still
        // ok.
        ExpectBounds(r, 1, 1, 2, 2);
        EXPECT_EQ(in.Tell(), 0);
        EXPECT_TRUE(in.IsOk());
    }
}
