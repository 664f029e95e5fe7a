// Paths that run far off the device are cut to what it shows before cairo takes them: what is seen
// is what a drawing near the device shows, dashes, corners, fills and curves alike, whether drawn
// straight or recorded and painted in tiles.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "render/display_list.h"
#include "render/graphics_context.h"
#include "render/paint_threads.h"
#include "render/tile_painter.h"
#include "test_util.h"

namespace {

constexpr int kWidth = 200, kHeight = 100;

// The drawing on a white picture, straight or in tiles laid over it.
wxImage Draw(const std::function<void(wxGraphicsContext&)>& draw, bool inTiles)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        std::unique_ptr<wxGCDC> dc(CreateGCDC(&memory));
        const auto onDc = [&](wxGCDC& on) { draw(*on.GetGraphicsContext()); };
        TDisplayList list;
        if (!inTiles || !DrawInTiles(*dc, wxRect(0, 0, kWidth, kHeight), onDc, list, TILES_OVER)) onDc(*dc);
    }
    return bitmap.ConvertToImage();
}

// The largest difference of a colour channel between two pictures of one size.
int LargestDifference(const wxImage& a, const wxImage& b)
{
    int largest = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int i = 0; i < kWidth * kHeight * 3; ++i)
        largest = std::max(largest, std::abs(p[i] - q[i]));
    return largest;
}

bool Dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 100;
}

wxGraphicsPen Pen(wxGraphicsContext& gc, int width, wxPenStyle style, wxPenJoin join = wxJOIN_MITER)
{
    wxPen pen(*wxBLACK, width, style);
    pen.SetJoin(join);
    pen.SetCap(wxCAP_BUTT);
    return gc.CreatePen(pen);
}

} // namespace

// A far drawing and a near one that must look alike on the device, each case straight and in tiles.
TEST(PathClip, WhatIsSeenOfAFarPathIsWhatANearOneShows)
{
    // A dash pattern of 9 and 6 repeats every 15: a line begun 15 k further away shows its dashes
    // in the same places. The near drawings lie within the device's reach whole, just off what it
    // shows, and are drawn as they are.
    const double farStart = -10000005.0;
    const double nearStart = farStart + 15.0 * std::ceil((-100.0 - farStart) / 15.0);
    struct Case
    {
        const char* what;
        std::function<void(wxGraphicsContext&)> far, near;
    };
    const Case cases[] = {
        {"a dashed line keeps its dashes",
         [&](wxGraphicsContext& gc) {
             gc.SetPen(Pen(gc, 20, wxPENSTYLE_SHORT_DASH));
             gc.StrokeLine(farStart, 50, 10000000, 50);
         },
         [&](wxGraphicsContext& gc) {
             gc.SetPen(Pen(gc, 20, wxPENSTYLE_SHORT_DASH));
             gc.StrokeLine(nearStart, 50, 260, 50);
         }},
        {"an outline keeps its corners",
         [](wxGraphicsContext& gc) {
             gc.SetPen(Pen(gc, 6, wxPENSTYLE_SOLID));
             gc.SetBrush(*wxTRANSPARENT_BRUSH);
             gc.DrawRectangle(20, 20, 1e8, 60);
         },
         [](wxGraphicsContext& gc) {
             gc.SetPen(Pen(gc, 6, wxPENSTYLE_SOLID));
             gc.SetBrush(*wxTRANSPARENT_BRUSH);
             gc.DrawRectangle(20, 20, 200, 60);
         }},
        {"a closed polygon cut far away keeps the corner it began at",
         [](wxGraphicsContext& gc) {
             gc.SetPen(Pen(gc, 8, wxPENSTYLE_SOLID));
             wxGraphicsPath path = gc.CreatePath();
             path.MoveToPoint(30, 20);
             path.AddLineToPoint(2147483000.0, 20);
             path.AddLineToPoint(2147483000.0, 80);
             path.AddLineToPoint(30, 80);
             path.CloseSubpath();
             gc.StrokePath(path);
         },
         [](wxGraphicsContext& gc) {
             gc.SetPen(Pen(gc, 8, wxPENSTYLE_SOLID));
             wxGraphicsPath path = gc.CreatePath();
             path.MoveToPoint(30, 20);
             path.AddLineToPoint(230, 20);
             path.AddLineToPoint(230, 80);
             path.AddLineToPoint(30, 80);
             path.CloseSubpath();
             gc.StrokePath(path);
         }},
        {"a fill reaching far both ways",
         [](wxGraphicsContext& gc) {
             gc.SetPen(wxNullGraphicsPen);
             gc.SetBrush(*wxBLACK_BRUSH);
             const wxPoint2DDouble points[] = {{-1e9, 20}, {1e9, 20}, {1e9, 80}, {-1e9, 80}};
             gc.DrawLines(4, points);
         },
         [](wxGraphicsContext& gc) {
             gc.SetPen(wxNullGraphicsPen);
             gc.SetBrush(*wxBLACK_BRUSH);
             const wxPoint2DDouble points[] = {{-3, 20}, {203, 20}, {203, 80}, {-3, 80}};
             gc.DrawLines(4, points);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool inTiles : {false, true}) {
            SCOPED_TRACE(inTiles ? "in tiles" : "straight");
            const wxImage near = Draw(c.near, inTiles), far = Draw(c.far, inTiles);
            int dark = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    dark += Dark(near, x, y);
            ASSERT_GT(dark, 100) << "the near drawing shows";
            EXPECT_LE(LargestDifference(near, far), 2);
        }
    }
}

// A circle of ten million pixels' radius whose left edge lies in the device: its curve comes out
// where it lies, filled to its right, empty to its left.
TEST(PathClip, AHugeCircleIsFilledWhereItLies)
{
    for (const double radius : {1e6, 1e7})
        for (const bool inTiles : {false, true}) {
            SCOPED_TRACE(inTiles ? "in tiles" : "straight");
            SCOPED_TRACE(radius);
            const wxImage image = Draw(
                [radius](wxGraphicsContext& gc) {
                    gc.SetPen(wxNullGraphicsPen);
                    gc.SetBrush(*wxBLACK_BRUSH);
                    gc.DrawEllipse(60, 50 - radius, 2 * radius, 2 * radius);
                },
                inTiles);
            for (const int y : {5, 50, 95}) {
                SCOPED_TRACE(y);
                for (int x = 0; x < 58; ++x)
                    EXPECT_FALSE(Dark(image, x, y)) << x;
                for (int x = 62; x < kWidth; ++x)
                    EXPECT_TRUE(Dark(image, x, y)) << x;
            }
        }
}
