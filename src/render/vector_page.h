// Vector pages (PDF, SVG, EPS) drawn from a display list: the drawing is recorded as plain values
// and the commands go onto the page's cairo context with cairo alone, each setting only what differs
// from the one before; texts, pictures and patterned pens and brushes are drawn by the toolkit at
// their place, as everywhere else.
#pragma once

#include <functional>

#include <cairo.h>

class TDisplayList;
class wxGCDC;

// Records what draw does on dc, a graphics-context DC of the cairo renderer over a vector surface
// of width x height, and draws the recording onto dc's cairo context as it goes, a part at a time.
// list holds the recording and is cleared after. False when dc is not such a DC (nothing drawn), or
// when the drawing made a call the list cannot hold (layers): the page may then hold a part of the
// drawing, and must be drawn again, the usual way, on a page of its own.
bool DrawOnVectorPage(wxGCDC& dc, int width, int height, const std::function<void(wxGCDC&)>& draw,
                      TDisplayList& list);

// Whether surface is a page of one of the vector formats (PDF, PostScript, SVG).
bool IsVectorSurface(cairo_surface_t* surface);
