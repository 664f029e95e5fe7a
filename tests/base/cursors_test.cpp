/*
 * Tests the cursor sets: CursorSetForWidth chooses 32- or 48-pixel pictures and hot spots by the
 * system cursor width, the pictures are checked pixel by pixel for their shapes, and MakeCursor
 * turns a picture into a valid wxCursor.
 */
#include <memory>

#include <gtest/gtest.h>

#include <wx/image.h>

#include "base/cursors.h"

namespace {

// A pixel counts as dark when it is mostly opaque and has little red, so transparent and white
// pixels do not count.
bool IsDark(const wxImage& image, int x, int y)
{
    return image.GetAlpha(x, y) > 128 && image.GetRed(x, y) < 64;
}

TEST(Cursors, SetFollowsTheSystemCursorWidth)
{
    // 47 is just below the switch: widths under 48 get the 32-pixel set and 48 gets the larger
    // one. Its hot spots are about 1.5 times those of the small set, 14 to 21 and (10, 5) to (15,
    // 7).
    const TCursorSet small = CursorSetForWidth(47);
    EXPECT_EQ(small.place.image, &GetPlaceCursorImage32);
    EXPECT_EQ(small.place.hotX, 14);
    EXPECT_EQ(small.pick.hotX, 10);
    EXPECT_EQ(small.pick.hotY, 5);
    const TCursorSet large = CursorSetForWidth(48);
    EXPECT_EQ(large.place.image, &GetPlaceCursorImage48);
    EXPECT_EQ(large.surround.image, &GetSurroundCursorImage48);
    EXPECT_EQ(large.place.hotX, 21);
    EXPECT_EQ(large.pick.hotX, 15);
    EXPECT_EQ(large.pick.hotY, 7);
}

TEST(Cursors, PicturesHaveTheirShapes)
{
    struct Case
    {
        int size;
        TCursorSet set;
    };
    for (const Case& c : {Case{32, CursorSetForWidth(32)}, Case{48, CursorSetForWidth(48)}}) {
        const wxImage place = c.set.place.image().ConvertToImage();
        ASSERT_EQ(place.GetWidth(), c.size);
        ASSERT_TRUE(place.HasAlpha());
        const int h = c.set.place.hotX;
        // The same value serves as both x and y, so the hot spot lies on the diagonal. Dark points
        // 6 pixels out along each arm, but none at (h+3, h+3), make a cross rather than a filled
        // square.
        EXPECT_TRUE(IsDark(place, h, h)) << "cross centre on the hot spot";
        EXPECT_TRUE(IsDark(place, h - 6, h));
        EXPECT_TRUE(IsDark(place, h, h + 6));
        EXPECT_FALSE(IsDark(place, h + 3, h + 3));
        EXPECT_EQ(place.GetAlpha(0, 0), 0) << "background is transparent";

        const wxImage surround = c.set.surround.image().ConvertToImage();
        // Dark along the top and left edges up to size/2 - 2 but not at (5, 5): an open corner
        // bracket.
        EXPECT_TRUE(IsDark(surround, 0, 0));
        EXPECT_TRUE(IsDark(surround, c.size / 2 - 2, 0));
        EXPECT_TRUE(IsDark(surround, 0, c.size / 2 - 2));
        EXPECT_FALSE(IsDark(surround, 5, 5));

        const wxImage pick = c.set.pick.image().ConvertToImage();
        // For 32 pixels this is (15, 24); for 48 it is (22, 36).
        const int palmX = c.size * 15 / 32, palmY = c.size * 24 / 32;
        EXPECT_GT(pick.GetAlpha(palmX, palmY), 200) << "the hand is filled";
        EXPECT_GT(pick.GetRed(palmX, palmY), 200) << "with white";
        EXPECT_EQ(pick.GetAlpha(0, c.size - 1), 0);
    }
}

TEST(Cursors, MakeCursorMakesAUsableCursor)
{
    std::unique_ptr<wxCursor> cursor(MakeCursor(GetPickCursorImage32(), 10, 5));
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->IsOk());
}

} // namespace
