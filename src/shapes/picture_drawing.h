// How an image object puts its picture on a device. On pixels (the screen, the kept page picture, its
// tiles, the bitmap exports) a picture shown smaller than it is comes from a copy made for the size it
// is shown at, once; elsewhere (vector pages, printers, metafiles) the decoded picture itself is drawn.
#pragma once

#include <wx/gdicmn.h>

class TImageBuffer;
class wxGraphicsContext;

// Draws part (in the picture's pixels) of picture stretched into (0, 0, width, height) of gc's current
// frame. forVectorPage: the drawing goes to a vector file, which is given the decoded picture whole.
void DrawPicturePart(wxGraphicsContext& gc, TImageBuffer& picture, const wxRect& part, int width, int height,
                     bool forVectorPage);
