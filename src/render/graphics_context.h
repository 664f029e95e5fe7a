// Graphics-context DCs over the program's device contexts, with the rendering hints applied. They
// draw with cairo, every path cut to what the device can show first (clipped_cairo_context.h).
#pragma once

#include <cairo.h>

#include <wx/defs.h>
#include <wx/dcgraph.h>

class wxDC;
class wxGraphicsContext;
class wxImage;

// A new graphics-context DC over dc when it is a window DC (paint and client DCs too), a memory DC
// (buffered DCs too) or a printer DC; null for any other kind. The caller deletes the result before dc.
wxGCDC* CreateGCDC(wxDC* dc);
// A new graphics-context DC drawing on a cairo context (vector export surfaces); null for null.
// The cairo context stays the caller's and must outlive the result.
wxGCDC* CreateGCDC(cairo_t* context);
// The graphics context such a DC draws with, for a DC of the caller's own.
wxGraphicsContext* CreateGraphicsContext(cairo_t* context);
// A new graphics-context DC drawing on image, a cairo image surface, with the surface's size as its
// own (what tiles and clipping go by); null for null or an image in error. Like the next one, it
// draws on the pixel grid of a DC over a window.
wxGCDC* CreateGCDC(cairo_surface_t* image);
// A new graphics-context DC drawing on image, which takes the picture when the DC is deleted; null
// for an image that is not OK.
wxGCDC* CreateGCDC(wxImage& image);
// Anti-aliasing for shapes and text on the DC's cairo context; nothing for null.
void SetupGraphicsContext(wxGCDC* dc);
