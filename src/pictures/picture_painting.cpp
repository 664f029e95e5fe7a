/*
 * Turns the toolkit's drawing settings into cairo's terms and paints a cairo image surface
 * stretched into a rectangle. BitmapOf wraps a surface for a context's renderer, and
 * FilterOfQuality maps an interpolation quality to a cairo filter. PaintPictureInside scales the
 * user space so that one unit is one picture pixel. It sets a padded source with the chosen
 * filter, and fills only the picture's own rectangle, cut to the clip.
 */
#include "pictures/picture_painting.h"

#include <algorithm>

wxGraphicsBitmap BitmapOf(wxGraphicsContext& gc, cairo_surface_t* surface)
{
    return gc.GetRenderer()->CreateBitmapFromNativeBitmap(surface);
}

cairo_filter_t FilterOfQuality(wxInterpolationQuality quality)
{
    switch (quality) {
    case wxINTERPOLATION_NONE:
        return CAIRO_FILTER_NEAREST;
    case wxINTERPOLATION_FAST:
        return CAIRO_FILTER_FAST;
    case wxINTERPOLATION_BEST:
        return CAIRO_FILTER_BEST;
    default:
        return CAIRO_FILTER_GOOD;
    }
}

bool PaintPictureInside(cairo_t* cr, cairo_surface_t* picture, double x, double y, double width,
                        double height, cairo_filter_t filter)
{
    if (!cr || !picture || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const int pictureWidth = cairo_image_surface_get_width(picture);
    const int pictureHeight = cairo_image_surface_get_height(picture);
    // An empty picture or an empty target area paints nothing, yet returns true: the picture
    // counts as drawn, and the caller does not fall back.
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(width > 0) || !(height > 0)) return true;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // After this, one user unit is one picture pixel: a 200-pixel-wide picture drawn 100 wide
    // scales x by 0.5.
    cairo_scale(cr, width / pictureWidth, height / pictureHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filter);
    // Only the picture's own area is filled: what is extended is sampled, never shown. The area is cut
    // to what the device shows first, in doubles: cairo's own coordinates reach a few million pixels.
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    // The clip extents are in that scaled space, so clamping them to the picture's bounds leaves
    // only its visible part; with none visible, the fill below is skipped.
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, double(pictureWidth));
    bottom = std::min(bottom, double(pictureHeight));
    if (right > left && bottom > top) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
    }
    // Undoes the translation, scale and source, keeping cr's state for the caller.
    cairo_restore(cr);
    return true;
}
