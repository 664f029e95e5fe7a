/*
 * Renders each cursor picture from its SVG once, on first call, and keeps it in a function-local
 * static. MakeCursor turns a bitmap into a new cursor with a given hot spot. CursorSetForWidth
 * picks which size's picture functions and hot spots to use.
 */
#include "base/cursors.h"

#include <wx/image.h>

#include "base/svg_picture.h"
#include "resources/svg_resources.h"

const wxBitmap& GetPlaceCursorImage32()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_place_32, 32);
    return bitmap;
}

const wxBitmap& GetPlaceCursorImage48()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_place_48, 48);
    return bitmap;
}

const wxBitmap& GetSurroundCursorImage32()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_surround_32, 32);
    return bitmap;
}

const wxBitmap& GetSurroundCursorImage48()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_surround_48, 48);
    return bitmap;
}

const wxBitmap& GetPickCursorImage32()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_pick_32, 32);
    return bitmap;
}

const wxBitmap& GetPickCursorImage48()
{
    static const wxBitmap bitmap = RenderSvg(kSvg_pick_48, 48);
    return bitmap;
}

wxCursor* MakeCursor(const wxBitmap& bitmap, int hotX, int hotY)
{
    wxImage image = bitmap.ConvertToImage();
    // The cursor is built from these image options, which set the point that marks the click
    // position.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    // Allocated with new; the caller deletes it.
    return new wxCursor(image);
}

TCursorSet CursorSetForWidth(int systemCursorWidth)
{
    // A system width of 40 falls below 48 and gets the 32-pixel set, with the place cross's hot
    // spot at 14, 14; the 48-pixel set is chosen from 48 up.
    if (systemCursorWidth >= 48)
        return {
            {GetPlaceCursorImage48, 21, 21}, {GetSurroundCursorImage48, 0, 0}, {GetPickCursorImage48, 15, 7}};
    return {{GetPlaceCursorImage32, 14, 14}, {GetSurroundCursorImage32, 0, 0}, {GetPickCursorImage32, 10, 5}};
}
