// The toolbar's pictures: two strips of 24 x 24 cells, coloured and grey, cell k at x = 24 k.
#pragma once

#include <wx/bitmap.h>

constexpr int ToolCellSize = 24;
constexpr int ToolCellCount = 33;

// Built on first use from the tools' SVG sources and kept until the program ends.
wxBitmap* GetToolbarBitmap();
wxBitmap* GetToolbarDisabledBitmap();

// Cell k of a strip.
wxBitmap ToolCell(const wxBitmap& strip, int cell);
