// Paints a display list into an image surface in tiles, on a small fixed pool of threads: each tile
// is a cairo context of its own over its part of the picture. Items only the GUI thread may draw
// (text, pictures, patterned pens and brushes) are drawn by the calling thread at their place, while
// the workers wait.
#pragma once

#include <functional>

#include <cairo.h>

#include "render/paint_threads.h"

struct TDisplayCommand;
class TDisplayList;
class wxGCDC;
class wxGraphicsContext;
class wxRect;

// Replays list onto image, an image surface showing the device area whose top left corner is
// (deviceX, deviceY). Called from the GUI thread only; the list keeps where its strips were cut.
void PaintDisplayListInTiles(TDisplayList& list, cairo_surface_t* image, int deviceX, int deviceY);

// How the tiles' picture goes onto the device: replacing what is there (a drawing that clears or
// covers its area first) or laid over it (a drawing on a sheet that is already there).
enum TTileBlend
{
    TILES_REPLACE,
    TILES_OVER,
};

// Records what draw does on a graphics-context DC like dc, paints it in tiles and puts the picture
// into dc's area, given in dc's co-ordinates before draw changes them; an empty area is the whole
// device, whatever the DC's scale. list holds the recording and is cleared after. False, with
// nothing drawn, where that cannot be done (one thread, another renderer, a device that is not a
// picture in memory, an area under a turned or scaled device, a drawing call the list cannot hold):
// the caller then draws the usual way.
bool DrawInTiles(wxGCDC& dc, const wxRect& area, const std::function<void(wxGCDC&)>& draw, TDisplayList& list,
                 TTileBlend blend = TILES_REPLACE);

// Draws the GUI item of command with gc, a toolkit's cairo context over cr (one that moves no stroke by
// half a pixel: the command's matrix holds that move), in the state the list gives it; cr's settings
// are kept. GUI thread only.
void DrawGuiItem(wxGraphicsContext* gc, cairo_t* cr, const TDisplayList& list,
                 const TDisplayCommand& command);
