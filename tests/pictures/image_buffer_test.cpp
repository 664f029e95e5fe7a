#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>

#include "pictures/image_buffer.h"
#include "pictures/picture_memory.h"
#include "pictures/picture_scaling.h"

namespace {

TEST(ImageBuffer, NameIsComparedExactly)
{
    TImageBuffer buffer("/home/user/Pictures/Logo.png");
    EXPECT_TRUE(buffer.IsNamed("/home/user/Pictures/Logo.png"));
    EXPECT_FALSE(buffer.IsNamed("/home/user/Pictures/logo.png"));
    EXPECT_FALSE(buffer.IsNamed("/home/user/Pictures/Logo.png "));
    EXPECT_FALSE(buffer.IsOk()) << "a new buffer holds no picture yet";
}

TEST(ImageBuffer, CountsUsers)
{
    TImageBuffer buffer("a.png");
    EXPECT_EQ(buffer.GetUseCount(), 0);
    EXPECT_EQ(buffer.AddRef(), 1);
    EXPECT_EQ(buffer.AddRef(), 2);
    EXPECT_EQ(buffer.Release(), 1);
    EXPECT_EQ(buffer.Release(), 0);
}

// A picture whose left half is one colour and its right half another, with or without transparency.
wxImage HalvesPicture(int width, int height, bool alpha)
{
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width / 2, height), 200, 40, 10);
    picture.SetRGB(wxRect(width / 2, 0, width - width / 2, height), 10, 120, 250);
    if (alpha) {
        picture.SetAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetAlpha(x, y, (unsigned char)(x < width / 2 ? 255 : 128));
    }
    return picture;
}

uint32_t PixelOf(cairo_surface_t* surface, int x, int y)
{
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

TScaledPart WholeAt(const TImageBuffer& buffer, double offset, double width, double height)
{
    TScaledPart part;
    part.partWidth = buffer.GetWidth();
    part.partHeight = buffer.GetHeight();
    part.offsetX = part.offsetY = offset;
    part.width = width;
    part.height = height;
    return part;
}

// The decoded picture is held by one cairo picture, which the buffer answers for as a bitmap.
TEST(ImageBuffer, HoldsItsPictureOnceAndGivesItBack)
{
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with transparency" : "opaque");
        TImageBuffer buffer("halves.png");
        const wxImage picture = HalvesPicture(40, 20, alpha);
        ASSERT_TRUE(buffer.SetPicture(picture));
        EXPECT_TRUE(buffer.IsOk());
        EXPECT_FALSE(buffer.wxBitmap::IsOk()) << "no toolkit bitmap beside the cairo picture";
        EXPECT_EQ(buffer.GetSize(), wxSize(40, 20));
        EXPECT_EQ(buffer.GetDepth(), alpha ? 32 : 24);
        ASSERT_NE(buffer.GetSurface(), nullptr);
        EXPECT_EQ(cairo_image_surface_get_format(buffer.GetSurface()),
                  alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
        const wxImage back = buffer.ConvertToImage();
        ASSERT_EQ(back.GetSize(), wxSize(40, 20));
        EXPECT_EQ(back.HasAlpha(), alpha);
        for (const wxPoint& p : {wxPoint(3, 5), wxPoint(35, 15)}) {
            // Premultiplied at half opacity, a colour comes back within one step.
            EXPECT_NEAR(back.GetRed(p.x, p.y), picture.GetRed(p.x, p.y), 1);
            EXPECT_NEAR(back.GetGreen(p.x, p.y), picture.GetGreen(p.x, p.y), 1);
            EXPECT_NEAR(back.GetBlue(p.x, p.y), picture.GetBlue(p.x, p.y), 1);
            if (alpha) {
                EXPECT_EQ(back.GetAlpha(p.x, p.y), picture.GetAlpha(p.x, p.y));
            }
        }
    }
}

// A copy is the average of the pixels each of its pixels covers; one covered in part is that much
// transparent.
TEST(ImageBuffer, ACopyAveragesWhatEachOfItsPixelsCovers)
{
    TImageBuffer buffer("halves.png");
    ASSERT_TRUE(buffer.SetPicture(HalvesPicture(40, 20, false)));
    // Four picture pixels a copy pixel, laid a quarter pixel in: 10 pixels and a quarter of a pixel
    // more on each side, 11 pixels in all.
    cairo_surface_t* copy = buffer.TakeScaledCopy(WholeAt(buffer, 0.25, 10, 5), 11, 6);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PixelOf(copy, 2, 2), 0xffc8280au) << "inside the left half: its colour";
    EXPECT_EQ(PixelOf(copy, 8, 2), 0xff0a78fau) << "inside the right half: its colour";
    // The middle pixel (5) covers picture pixels 19 to 23: one left, three right.
    EXPECT_EQ(PixelOf(copy, 5, 2), 0xff3a64beu);
    // The first covers three quarters of a pixel: three picture pixels, three quarters opaque.
    EXPECT_EQ(PixelOf(copy, 0, 2) >> 24, 191u);
    EXPECT_EQ(PixelOf(copy, 10, 2) >> 24, 64u) << "the last covers a quarter";
    cairo_surface_destroy(copy);
}

// One copy per place and size, kept for the next drawing; a few are kept, and their memory is counted
// with the pictures'.
TEST(ImageBuffer, CopiesAreKeptPerSizeFewAtATimeAndCounted)
{
    TImageBuffer buffer("halves.png");
    ASSERT_TRUE(buffer.SetPicture(HalvesPicture(400, 200, false)));
    const int64_t before = GetPictureMemoryInUse();
    cairo_surface_t* first = buffer.TakeScaledCopy(WholeAt(buffer, 0, 100, 50), 100, 50);
    cairo_surface_t* again = buffer.TakeScaledCopy(WholeAt(buffer, 0, 100, 50), 100, 50);
    EXPECT_EQ(first, again) << "the same size is drawn from the same copy";
    EXPECT_EQ(buffer.GetScaledCopiesMade(), 1u);
    EXPECT_EQ(GetPictureMemoryInUse() - before, PictureMemoryCost(100, 50));
    cairo_surface_destroy(again);
    for (int width = 101; width <= 106; ++width) {
        cairo_surface_t* other = buffer.TakeScaledCopy(WholeAt(buffer, 0, width, 50), width, 50);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
        cairo_surface_destroy(other);
    }
    EXPECT_EQ(buffer.GetScaledCopiesMade(), 7u);
    EXPECT_EQ(buffer.GetScaledCopyCount(), 4) << "older copies go";
    // The one dropped is still whole for the drawing that holds it.
    EXPECT_EQ(cairo_surface_status(first), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(PixelOf(first, 10, 10), 0xffc8280au);
    cairo_surface_destroy(first);
    TImageBuffer::DropAllScaledCopies();
    EXPECT_EQ(buffer.GetScaledCopyCount(), 0);
    EXPECT_EQ(GetPictureMemoryInUse(), before);
}

// Painting threads take copies while the GUI thread gives the buffer new pictures: each copy is
// made whole from one picture or the other, never from one being dropped.
TEST(ImageBuffer, CopiesTakenOnPaintingThreadsWhileThePictureChanges)
{
    TImageBuffer buffer("halves.png");
    const wxImage pictures[2] = {HalvesPicture(40, 20, false), HalvesPicture(80, 40, false)};
    ASSERT_TRUE(buffer.SetPicture(pictures[0]));
    TScaledPart part; // the top left 40 x 20 pixels of either: the left half's colour there
    part.partWidth = 40;
    part.partHeight = 20;
    part.width = 10;
    part.height = 5;
    std::atomic<bool> done{false};
    std::atomic<int> taken{0}, wrong{0};
    std::vector<std::thread> painters;
    for (int i = 0; i < 2; ++i)
        painters.emplace_back([&] {
            while (!done) {
                cairo_surface_t* copy = buffer.TakeScaledCopy(part, 10, 5);
                if (!copy) continue;
                ++taken;
                if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS || PixelOf(copy, 2, 2) != 0xffc8280au)
                    ++wrong;
                cairo_surface_destroy(copy);
            }
        });
    for (int i = 0; i < 300 || (taken < 100 && i < 100000); ++i)
        ASSERT_TRUE(buffer.SetPicture(pictures[i % 2]));
    done = true;
    for (std::thread& painter : painters)
        painter.join();
    EXPECT_EQ(wrong, 0) << "of " << taken << " copies";
}

// Without room in the memory set aside for pictures, no copy is made (the picture is then drawn
// itself); a picture that needs the room takes it back from the copies.
TEST(ImageBuffer, CopiesGiveWayToPictures)
{
    SetPictureMemoryBudget(GetPictureMemoryInUse() + PictureMemoryCost(100, 50) + 100);
    TImageBuffer buffer("halves.png");
    ASSERT_TRUE(buffer.SetPicture(HalvesPicture(400, 200, false)));
    cairo_surface_t* copy = buffer.TakeScaledCopy(WholeAt(buffer, 0, 100, 50), 100, 50);
    ASSERT_NE(copy, nullptr);
    cairo_surface_destroy(copy);
    TImageBuffer next("next.png");
    EXPECT_TRUE(next.ReserveMemory(100, 50)) << "the copies give their memory back";
    EXPECT_EQ(buffer.GetScaledCopyCount(), 0);
    EXPECT_EQ(buffer.TakeScaledCopy(WholeAt(buffer, 0, 100, 50), 100, 50), nullptr) << "no room is left";
    SetPictureMemoryBudget(0);
}

} // namespace
