// A picture's pixels as cairo holds them (opaque, or premultiplied with their transparency) and as
// the toolkit's image holds them (red, green, blue, then a plane of alpha).
#pragma once

#include <functional>

#include <cairo.h>

#include <wx/image.h>

#include "pictures/picture_scaling.h"

// A new cairo picture of the image's pixels; null when cairo cannot make one of its size.
cairo_surface_t* PictureSurfaceOf(const wxImage& image);
// The image of a cairo picture's pixels; an empty image for none. stopped, when given, is asked
// between rows: once it says stop, an empty image.
wxImage ImageOfPictureSurface(cairo_surface_t* surface, const std::function<bool()>& stopped = nullptr);
// The pixels of a cairo picture (ARGB32 or RGB24) as they lie, flushed for reading; empty (no data)
// for any other kind.
TPicturePixels PixelsOfPicture(cairo_surface_t* surface);
