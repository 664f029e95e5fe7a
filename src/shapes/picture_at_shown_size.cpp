#include "shapes/picture_at_shown_size.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include <wx/graphics.h>

#include "base/drawing_device.h"
#include "base/svg_values.h"
#include "pictures/image_buffer.h"
#include "pictures/picture_embedding.h"
#include "pictures/picture_painting.h"
#include "pictures/picture_pixels.h"
#include "pictures/picture_scaling.h"

namespace {

// A page is looked at closer than it is shown, and printed finer: this much finer at most.
constexpr double kFinerThanShown = 2;
// cairo's largest picture side.
constexpr double kLargestSide = 32767;
// Pixels of this many bytes, four a pixel, go into one value of an SVG file, however badly they
// compress (base/svg_values.h).
constexpr int64_t kSvgValuePixelBytes = int64_t(kSvgPixelBytesInOneValue);

// The part of a picture that shows, in whole picture pixels, and where it goes in the frame.
struct TShown
{
    wxRect pixels;
    double x = 0, y = 0, width = 0, height = 0;
};

// What of part shows in the frame of width x height: within the picture and within gc's clip.
bool ShownPart(wxGraphicsContext& gc, const wxSize& size, const wxRect& part, int width, int height,
               TShown& shown)
{
    const double kx = double(width) / part.width, ky = double(height) / part.height;
    wxDouble clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    gc.GetClipBox(&clipX, &clipY, &clipWidth, &clipHeight);
    const double left = std::max({0.0, clipX, -part.x * kx});
    const double top = std::max({0.0, clipY, -part.y * ky});
    const double right = std::min({double(width), clipX + clipWidth, (size.x - part.x) * kx});
    const double bottom = std::min({double(height), clipY + clipHeight, (size.y - part.y) * ky});
    if (!(right > left && bottom > top)) return false;
    const auto pixel = [](double at, int most) { return int(std::clamp(at, 0.0, double(most))); };
    const int x0 = pixel(std::floor(part.x + left / kx), size.x),
              x1 = pixel(std::ceil(part.x + right / kx), size.x);
    const int y0 = pixel(std::floor(part.y + top / ky), size.y),
              y1 = pixel(std::ceil(part.y + bottom / ky), size.y);
    if (x1 <= x0 || y1 <= y0) return false;
    shown.pixels = wxRect(x0, y0, x1 - x0, y1 - y0);
    shown.x = (x0 - part.x) * kx;
    shown.y = (y0 - part.y) * ky;
    shown.width = shown.pixels.width * kx;
    shown.height = shown.pixels.height * ky;
    return true;
}

// The pixels of picture's shown part made copyWidth x copyHeight, opaque where the picture is; null
// when there is no memory for it.
cairo_surface_t* CopyOf(cairo_surface_t* picture, const wxRect& pixels, int copyWidth, int copyHeight)
{
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    cairo_surface_t* copy = cairo_image_surface_create(format, copyWidth, copyHeight);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    const TPicturePixels from = PixelsOfPicture(picture);
    if (!from.data) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(copy);
    TScaledPart part;
    part.partX = pixels.x;
    part.partY = pixels.y;
    part.partWidth = pixels.width;
    part.partHeight = pixels.height;
    part.width = copyWidth;
    part.height = copyHeight;
    ScalePictureDown(from, part, cairo_image_surface_get_data(copy), copyWidth, copyHeight,
                     cairo_image_surface_get_stride(copy), 0, copyHeight);
    cairo_surface_mark_dirty(copy);
    return copy;
}

// Rows from..from + rows of copy, as a picture of their own that keeps copy's pixels alive: a
// recording may draw it after this drawing is over. Null when cairo cannot make it.
cairo_surface_t* BandOf(cairo_surface_t* copy, int from, int rows)
{
    static const cairo_user_data_key_t kPixelsOf = {};
    const int stride = cairo_image_surface_get_stride(copy);
    cairo_surface_t* band = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(copy) + ptrdiff_t(from) * stride, cairo_image_surface_get_format(copy),
        cairo_image_surface_get_width(copy), rows, stride);
    cairo_surface_reference(copy);
    if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(band, &kPixelsOf, copy, [](void* pixels) {
            cairo_surface_destroy(static_cast<cairo_surface_t*>(pixels));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        cairo_surface_destroy(band);
        return nullptr;
    }
    return band;
}

// Copy pixels along one side: the shown size times the fineness, never more than the picture has.
int CopySide(double shownOnDevice, int pictureSide, double fineness)
{
    const double wanted = std::ceil(std::min(shownOnDevice * fineness, kLargestSide));
    return std::clamp(int(std::isfinite(wanted) ? wanted : 1), 1, pictureSide);
}

} // namespace

void DrawPictureAtShownSize(wxGraphicsContext& gc, TImageBuffer& picture, const wxRect& part, int width,
                            int height)
{
    cairo_surface_t* surface = picture.GetSurface();
    if (!surface || part.width <= 0 || part.height <= 0 || width <= 0 || height <= 0) return;
    TShown shown;
    if (!ShownPart(gc, picture.GetSize(), part, width, height, shown)) return;

    wxDouble a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    gc.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    // The shown part's size on the device, along the picture's own directions.
    const double across = std::hypot(a, b) * shown.width, down = std::hypot(c, d) * shown.height;
    int copyWidth = CopySide(across, shown.pixels.width, kFinerThanShown);
    int copyHeight = CopySide(down, shown.pixels.height, kFinerThanShown);
    cairo_surface_t* page = DeviceSurfaceOf(&gc);
    const bool svg = page && cairo_surface_get_type(page) == CAIRO_SURFACE_TYPE_SVG;
    // In SVG, as fine as one value holds, down to the shown size; past that the copy goes in bands.
    const int64_t copyBytes = int64_t(copyWidth) * copyHeight * 4;
    if (svg && copyBytes > kSvgValuePixelBytes) {
        const double fits = kFinerThanShown * std::sqrt(double(kSvgValuePixelBytes) / double(copyBytes));
        copyWidth = CopySide(across, shown.pixels.width, std::max(1.0, fits));
        copyHeight = CopySide(down, shown.pixels.height, std::max(1.0, fits));
    }
    const int bandRows =
        svg ? int(std::clamp<int64_t>(kSvgValuePixelBytes / (int64_t(copyWidth) * 4), 1, copyHeight))
            : copyHeight;

    const bool whole = shown.pixels == wxRect(picture.GetSize()) && copyWidth == shown.pixels.width &&
                       copyHeight == shown.pixels.height;
    if (whole && bandRows >= copyHeight) {
        gc.DrawBitmap(BitmapOf(gc, cairo_surface_reference(surface)), shown.x, shown.y, shown.width,
                      shown.height);
        return;
    }
    // Each band but the last reaches one row into the next, which covers it: no reader shows a seam
    // between them.
    const auto rowsOf = [&](int row) {
        return std::min(copyHeight - row, bandRows + (row + bandRows < copyHeight ? 1 : 0));
    };
    // A page that shows this copy again refers to the one it holds.
    TPictureEmbedding* embedding = TPictureEmbedding::Of(page);
    const TPictureEmbedding::TCopyOf of{surface, shown.pixels, copyWidth, copyHeight, bandRows};
    const std::vector<cairo_surface_t*>* kept = embedding ? embedding->KeptCopy(of) : nullptr;
    std::vector<cairo_surface_t*> bands;
    if (!kept) {
        cairo_surface_t* copy = CopyOf(surface, shown.pixels, copyWidth, copyHeight);
        if (!copy) return;
        for (int row = 0; row < copyHeight; row += bandRows)
            bands.push_back(rowsOf(row) == copyHeight ? cairo_surface_reference(copy)
                                                      : BandOf(copy, row, rowsOf(row)));
        cairo_surface_destroy(copy);
        if (embedding) {
            embedding->KeepCopy(of, bands);
            kept = embedding->KeptCopy(of);
        } else {
            kept = &bands;
        }
    }
    const double rowHeight = shown.height / copyHeight;
    for (size_t i = 0; i < kept->size(); ++i) {
        const int row = int(i) * bandRows;
        if (cairo_surface_t* band = (*kept)[i])
            gc.DrawBitmap(BitmapOf(gc, cairo_surface_reference(band)), shown.x, shown.y + row * rowHeight,
                          shown.width, rowsOf(row) * rowHeight);
    }
    if (!embedding)
        for (cairo_surface_t* band : bands)
            cairo_surface_destroy(band);
}
