/*
 * Renders SVG text into a square bitmap through a wxBitmapBundle.
 */
#include "base/svg_picture.h"

#include <wx/bmpbndl.h>

wxBitmap RenderSvg(const char* svg, int size)
{
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(svg, wxSize(size, size));
    return bundle.GetBitmap(wxSize(size, size));
}
