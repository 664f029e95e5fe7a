// Pictures drawn from the program's own SVG sources (embedded by the build).
#pragma once

#include <wx/bitmap.h>

// The square picture of the SVG text at size x size pixels.
wxBitmap RenderSvg(const char* svg, int size);
