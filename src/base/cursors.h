// The program's own mouse cursors: placement cross, surround corner and pick hand, in two sizes.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>

// Pictures of the cursors, rendered once on first use and kept until the program ends.
const wxBitmap& GetPlaceCursorImage32();
const wxBitmap& GetPlaceCursorImage48();
const wxBitmap& GetSurroundCursorImage32();
const wxBitmap& GetSurroundCursorImage48();
const wxBitmap& GetPickCursorImage32();
const wxBitmap& GetPickCursorImage48();

// A new cursor from the bitmap with the hot spot; the caller owns it.
wxCursor* MakeCursor(const wxBitmap& bitmap, int hotX, int hotY);

struct TCursorShape
{
    const wxBitmap& (*image)();
    int hotX;
    int hotY;
};

struct TCursorSet
{
    TCursorShape place;
    TCursorShape surround;
    TCursorShape pick;
};

// The 48-pixel set from a system cursor width of 48 up, the 32-pixel set below.
TCursorSet CursorSetForWidth(int systemCursorWidth);
