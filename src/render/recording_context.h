// A graphics context of our own renderer that turns the drawing calls of a graphics-context DC into
// a display list of plain values (see display_list.h), so that the drawing can be replayed by
// worker threads. Matrices, clips, text measures and states are those of a cairo context of the
// device's size that draws nothing, set up like the device's own context; pens, brushes and paths
// are kept as the values cairo would be given.
#pragma once

#include <cairo.h>

class TDisplayList;
class wxGraphicsContext;
class wxRect;

// A context recording into list, which must outlive it. like, when given, is the cairo renderer's
// context of the device that the list will be replayed for: its matrix, clip, smoothing, font
// options, pixel offset and content scale are taken over (a DC made over the context may change the
// offset again: set it after). width x height is the device's size; area, in device pixels, is the
// part of the device that is being painted (empty: all of it). The context's clip box is the device's
// clip within area, so that drawings leave out only what cannot be seen there.
wxGraphicsContext* CreateRecordingContext(TDisplayList* list, wxGraphicsContext* like, int width, int height,
                                          const wxRect& area);
// False when the context met a drawing call the list cannot hold (layers): the drawing must then
// be made the usual way.
bool IsRecordingComplete(wxGraphicsContext* context);
