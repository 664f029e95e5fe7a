// The PNG file of a picture that cairo drew: 8-bit RGBA with straight (not premultiplied) colours,
// as the toolkit's image writer makes it from the same picture. The rows are filtered and deflated in
// bands, several at once, each band ending on a byte boundary so that the bands join into one stream.
#pragma once

#include <string>

#include <cairo.h>

class TWorkProgress;

// Rows per band: a band is deflated on its own, so each band start loses what came before.
constexpr int kPngBandRows = 64;

// Puts the PNG file of image, an ARGB32 image surface, into out, its bands encoded on the paint
// threads or on the calling thread alone; the file is the same. False, with out empty, when memory
// runs out. progress, when given, is told the bands encoded; once it says stop, the bands left are
// not encoded and the answer is false.
bool EncodePng(cairo_surface_t* image, bool onPaintThreads, std::string* out,
               TWorkProgress* progress = nullptr);
