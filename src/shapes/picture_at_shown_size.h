// A picture drawn on a device without pixels of its own (a vector page, a printer, a metafile) goes
// there as the part of it that shows, at the resolution it is shown at: a copy of that part at most
// twice as fine as its frame on the page, never finer than the picture itself. A file so holds what
// its page shows and no more, and never a value its readers refuse (an SVG picture is cut into bands
// when it would be one).
#pragma once

#include <wx/gdicmn.h>

class TImageBuffer;
class wxGraphicsContext;

// Draws part (in the picture's pixels) of picture stretched into (0, 0, width, height) of gc's current
// frame, as above.
void DrawPictureAtShownSize(wxGraphicsContext& gc, TImageBuffer& picture, const wxRect& part, int width,
                            int height);
