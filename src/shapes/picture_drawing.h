// How an image object puts its picture on a device. On pixels (the screen, the kept page picture, its
// tiles, the bitmap exports) a picture shown smaller than it is comes from a copy made for the size it
// is shown at, once; elsewhere (vector pages, printers, metafiles) the part that shows, at the
// resolution it is shown at (picture_at_shown_size.h).
#pragma once

#include <wx/gdicmn.h>

class TImageBuffer;
class wxGraphicsContext;

// Draws part (in the picture's pixels) of picture stretched into (0, 0, width, height) of gc's current
// frame; what gc draws on decides how (base/drawing_device.h).
void DrawPicturePart(wxGraphicsContext& gc, TImageBuffer& picture, const wxRect& part, int width, int height);
