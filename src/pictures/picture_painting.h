// How a picture is painted onto pixels: sampled inside the picture only, so that smoothing it as it is
// stretched never blends what lies outside it into its edges.
#pragma once

#include <cairo.h>

#include <wx/graphics.h>

// The toolkit's bitmap of surface for gc's renderer; takes over one reference to surface.
wxGraphicsBitmap BitmapOf(wxGraphicsContext& gc, cairo_surface_t* surface);

// cairo's filter for the toolkit's interpolation quality; the default is cairo's own.
cairo_filter_t FilterOfQuality(wxInterpolationQuality quality);

// Paints picture stretched into (x, y, width, height) of cr's user space, as the toolkit's cairo
// renderer draws a bitmap, but with the picture's edge pixels extended past its edges (cairo's
// EXTEND_PAD) for the filter to take: two pictures laid edge to edge show no seam, and a picture
// shown larger than it is no light edge. cr's state is kept. False, with nothing painted, when picture
// is not a picture in memory.
bool PaintPictureInside(cairo_t* cr, cairo_surface_t* picture, double x, double y, double width,
                        double height, cairo_filter_t filter);
