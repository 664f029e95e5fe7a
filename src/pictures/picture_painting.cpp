#include "pictures/picture_painting.h"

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
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(width > 0) || !(height > 0)) return true;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / pictureWidth, height / pictureHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filter);
    // Only the picture's own area is filled: what is extended is sampled, never shown.
    cairo_rectangle(cr, 0, 0, pictureWidth, pictureHeight);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}
