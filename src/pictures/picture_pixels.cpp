/*
 * Converts pictures between the toolkit's image and cairo image surfaces, and exposes a surface's
 * pixels for scaling. PictureSurfaceOf builds an ARGB32 surface when the image has alpha and RGB24
 * otherwise, filling each 32-bit word through AnswerPixel. ImageOfPictureSurface goes the other
 * way, undoing premultiplication for ARGB32. PixelsOfPicture copies nothing: it flushes the
 * surface and points into its memory.
 */
#include "pictures/picture_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pictures/answer_pixel.h"

cairo_surface_t* PictureSurfaceOf(const wxImage& image)
{
    if (!image.IsOk()) return nullptr;
    const int width = image.GetWidth(), height = image.GetHeight();
    const bool alpha = image.HasAlpha();
    cairo_surface_t* surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    // On failure, such as a size it cannot hold, cairo hands back a surface in an error state
    // rather than null; that surface is destroyed and null returned.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rgb = image.GetData();
    const unsigned char* opacity = alpha ? image.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may be more than width * 4; the ptrdiff_t keeps y *
        // stride from overflowing int on tall pictures.
        auto* pixel = reinterpret_cast<uint32_t*>(to + std::ptrdiff_t(y) * stride);
        // rgb steps three bytes a pixel and the alpha plane one; without an alpha plane, every
        // pixel gets opacity 255.
        for (int x = 0; x < width; ++x, rgb += 3)
            pixel[x] = AnswerPixel(rgb[0], rgb[1], rgb[2], opacity ? *opacity++ : 255);
    }
    // Written through the data pointer, the pixels must be marked dirty, or cairo may keep using
    // what it held before.
    cairo_surface_mark_dirty(surface);
    return surface;
}

wxImage ImageOfPictureSurface(cairo_surface_t* surface, const std::function<bool()>& stopped)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return wxImage();
    // Flushing first puts any pending drawing into the memory read below.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface),
              height = cairo_image_surface_get_height(surface);
    // Only ARGB32 gets an alpha plane in the image.
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    wxImage image(width, height, false);
    if (!image.IsOk()) return wxImage();
    if (alpha) image.SetAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* opacity = alpha ? image.GetAlpha() : nullptr;
    const unsigned char* from = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Asked once a row; stopping drops the half-filled image.
        if (stopped && stopped()) return wxImage();
        const auto* pixel = reinterpret_cast<const uint32_t*>(from + std::ptrdiff_t(y) * stride);
        if (!alpha) {
            // Opaque: the channels as they are.
            for (int x = 0; x < width; ++x, rgb += 3) {
                const uint32_t word = pixel[x];
                rgb[0] = static_cast<unsigned char>(word >> 16);
                rgb[1] = static_cast<unsigned char>(word >> 8);
                rgb[2] = static_cast<unsigned char>(word);
            }
            continue;
        }
        for (int x = 0; x < width; ++x, rgb += 3) {
            const uint32_t word = pixel[x];
            const unsigned a = word >> 24;
            const auto straight = [a](unsigned c) {
                // Undoes premultiplication, rounded and capped at 255: for a = 128 and c = 64,
                // (16320 + 64) / 128 gives 128. A fully transparent pixel becomes black.
                return static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
            };
            rgb[0] = straight((word >> 16) & 0xFF);
            rgb[1] = straight((word >> 8) & 0xFF);
            rgb[2] = straight(word & 0xFF);
            *opacity++ = static_cast<unsigned char>(a);
        }
    }
    return image;
}

TPicturePixels PixelsOfPicture(cairo_surface_t* surface)
{
    TPicturePixels pixels;
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return pixels;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Only these two formats have the four-byte pixels that TPicturePixels describes.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return pixels;
    cairo_surface_flush(surface);
    // A pointer into the surface's own memory, which lasts only as long as the surface.
    pixels.data = cairo_image_surface_get_data(surface);
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    pixels.stride = cairo_image_surface_get_stride(surface);
    // RGB24 marks the fourth byte as meaningless to the scaler.
    pixels.opaque = format == CAIRO_FORMAT_RGB24;
    return pixels;
}
