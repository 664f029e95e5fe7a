#include "shapes/picture_drawing.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include <wx/graphics.h>

#include "base/drawing_device.h"
#include "pictures/image_buffer.h"
#include "pictures/picture_painting.h"
#include "pictures/picture_scaling.h"
#include "shapes/picture_at_shown_size.h"

namespace {

// Past this a device position is too far out for a copy laid on its pixels; such an object is not
// seen anyway.
constexpr double kFarOut = 1e7;
// cairo's largest picture side.
constexpr double kLargestCopySide = 32767;

// The cairo context of gc when its drawing reaches pixels: the context drawn on, or that of the
// recording the paint's tiles are replayed from.
cairo_t* PixelCairoOf(wxGraphicsContext& gc)
{
    if (DrawingKindOf(&gc) == DRAWING_OTHER || !DrawsOnPixels(&gc)) return nullptr;
    auto* cr = static_cast<cairo_t*>(gc.GetNativeContext());
    return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cr : nullptr;
}

// Draws surface (one reference taken over) into (x, y, width, height). On pixels it is sampled inside
// its edges: here straight with cairo, and by the recording's replay where the recording is painted.
void DrawSurface(wxGraphicsContext& gc, cairo_surface_t* surface, double x, double y, double width,
                 double height)
{
    cairo_t* cr = DrawingKindOf(&gc) == DRAWING_CAIRO ? PixelCairoOf(gc) : nullptr;
    if (cr &&
        PaintPictureInside(cr, surface, x, y, width, height, FilterOfQuality(gc.GetInterpolationQuality()))) {
        cairo_surface_destroy(surface);
        return;
    }
    gc.DrawBitmap(BitmapOf(gc, surface), x, y, width, height);
}

// The decoded picture itself, its part stretched into the frame.
void DrawWhole(wxGraphicsContext& gc, TImageBuffer& picture, const wxRect& part, int width, int height)
{
    cairo_surface_t* surface = picture.GetSurface();
    const wxSize size = picture.GetSize();
    if (part == wxRect(size)) {
        DrawSurface(gc, cairo_surface_reference(surface), 0, 0, width, height);
        return;
    }
    const double kx = double(width) / part.width, ky = double(height) / part.height;
    gc.PushState();
    gc.Clip(0, 0, width, height);
    DrawSurface(gc, cairo_surface_reference(surface), -part.x * kx, -part.y * ky, size.x * kx, size.y * ky);
    gc.PopState();
}

} // namespace

void DrawPicturePart(wxGraphicsContext& gc, TImageBuffer& picture, const wxRect& part, int width, int height)
{
    if (!picture.GetSurface() || part.width <= 0 || part.height <= 0 || width <= 0 || height <= 0) return;
    if (!PixelCairoOf(gc)) return DrawPictureAtShownSize(gc, picture, part, width, height);
    // A part reaching out of the picture (a record from elsewhere) shows nothing there.
    if (!wxRect(picture.GetSize()).Contains(part)) return DrawWhole(gc, picture, part, width, height);

    wxDouble a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    gc.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    // The frame's size in device pixels, along the picture's own directions.
    const double across = std::hypot(a, b) * width, down = std::hypot(c, d) * height;
    const bool upright = b == 0 && c == 0 && a > 0 && d > 0;
    // A turned copy is smoothed once more as it is drawn: made twice as fine, it stays as sharp.
    const double fineness = upright ? 1 : 2;
    const double wantedWidth = across * fineness, wantedHeight = down * fineness;
    // Smaller both ways and by half its pixels at least: then a copy costs less than a look at every
    // pixel of the picture at each drawing; otherwise the picture itself is drawn.
    const bool smaller = wantedWidth <= part.width && wantedHeight <= part.height &&
                         wantedWidth * wantedHeight * 2 <= double(part.width) * part.height;
    if (!smaller || !std::isfinite(across + down + tx + ty) || std::fabs(tx) > kFarOut ||
        std::fabs(ty) > kFarOut)
        return DrawWhole(gc, picture, part, width, height);

    TScaledPart scaled;
    scaled.partX = part.x;
    scaled.partY = part.y;
    scaled.partWidth = part.width;
    scaled.partHeight = part.height;
    if (upright) {
        // Laid on the device's pixels: the copy is what the picture drawn there gives, edges included,
        // and goes on the device pixel for pixel.
        const double left = std::floor(tx), top = std::floor(ty);
        scaled.offsetX = tx - left;
        scaled.offsetY = ty - top;
        scaled.width = across;
        scaled.height = down;
        const double copyWidth = std::ceil(scaled.offsetX + across),
                     copyHeight = std::ceil(scaled.offsetY + down);
        if (copyWidth < 1 || copyHeight < 1 || copyWidth > kLargestCopySide || copyHeight > kLargestCopySide)
            return DrawWhole(gc, picture, part, width, height);
        cairo_surface_t* copy = picture.TakeScaledCopy(scaled, int(copyWidth), int(copyHeight));
        if (!copy) return DrawWhole(gc, picture, part, width, height);
        const wxInterpolationQuality quality = gc.GetInterpolationQuality();
        gc.PushState();
        gc.SetTransform(gc.CreateMatrix(1, 0, 0, 1, left, top));
        gc.SetInterpolationQuality(wxINTERPOLATION_NONE);
        DrawSurface(gc, copy, 0, 0, copyWidth, copyHeight);
        gc.SetInterpolationQuality(quality);
        gc.PopState();
        return;
    }
    // Turned: a copy along the picture's own directions, turned as the frame is when it is drawn.
    const int copyWidth = std::max(1, int(std::lround(wantedWidth)));
    const int copyHeight = std::max(1, int(std::lround(wantedHeight)));
    scaled.width = copyWidth;
    scaled.height = copyHeight;
    cairo_surface_t* copy = picture.TakeScaledCopy(scaled, copyWidth, copyHeight);
    if (!copy) return DrawWhole(gc, picture, part, width, height);
    DrawSurface(gc, copy, 0, 0, width, height);
}
