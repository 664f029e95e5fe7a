/*
 * Renders the 33 tool pictures from their SVG sources once into one 800 by 24 strip, cell k at x =
 * 24 k. Both toolbar bitmaps, coloured and greyed, are made from that one image and kept for the
 * rest of the program. ToolCell cuts a single 24 by 24 cell out of either strip.
 */
#include "app/tool_strip.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "base/svg_picture.h"
#include "resources/svg_resources.h"

namespace {
// The pictures in cell order.
const char* const kCells[ToolCellCount] = {
    kSvg_tool_new,
    kSvg_tool_open,
    kSvg_tool_close,
    kSvg_tool_save,
    kSvg_tool_save_as,
    kSvg_tool_save_all,
    kSvg_tool_move,
    kSvg_tool_copy_paste,
    kSvg_tool_delete,
    kSvg_tool_undo,
    kSvg_tool_redo,
    kSvg_tool_text,
    kSvg_tool_line,
    kSvg_tool_multiline,
    kSvg_tool_rounded_multiline,
    kSvg_tool_rectangle,
    kSvg_tool_rounded_rectangle,
    kSvg_tool_circle,
    kSvg_tool_image,
    kSvg_tool_bezier,
    kSvg_tool_polygon,
    kSvg_tool_regular_polygon,
    kSvg_tool_sine,
    kSvg_tool_symbol,
    kSvg_tool_dimension,
    kSvg_tool_arrow,
    kSvg_tool_current_time,
    kSvg_tool_current_date,
    kSvg_tool_document_name,
    kSvg_tool_print,
    kSvg_tool_print_preview,
    kSvg_tool_freehand,
    kSvg_tool_rounded_polygon,
};

wxImage BuildStrip()
{
    // 800 pixels wide: the last 8 columns stay empty and transparent.
    wxImage strip(800, ToolCellSize);
    strip.InitAlpha();
    // InitAlpha makes every pixel opaque, so the alpha is zeroed before pasting; 33 cells fill 792
    // columns.
    memset(strip.GetAlpha(), 0, 800 * ToolCellSize);
    for (int k = 0; k < ToolCellCount; ++k) {
        wxImage cell = RenderSvg(kCells[k], ToolCellSize).ConvertToImage();
        // Compose blending needs an alpha channel on the cell as well as on the strip.
        if (!cell.HasAlpha()) cell.InitAlpha();
        // Cell k goes at x = 24 k, e.g. cell 3 at x = 72.
        strip.Paste(cell, k * ToolCellSize, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
    }
    return strip;
}

// The tools' pictures are drawn once for both strips.
const wxImage& StripImage()
{
    // Built on the first call only; both strip getters share it.
    static const wxImage strip = BuildStrip();
    return strip;
}
} // namespace

wxBitmap* GetToolbarBitmap()
{
    // Allocated once and never deleted, so the pointer stays valid until the program ends.
    static wxBitmap* strip = new wxBitmap(StripImage());
    return strip;
}

wxBitmap* GetToolbarDisabledBitmap()
{
    static wxBitmap* strip = new wxBitmap(StripImage().ConvertToDisabled());
    return strip;
}

wxBitmap ToolCell(const wxBitmap& strip, int cell)
{
    // Cell 3 is the rectangle x 72..95, y 0..23 of the strip.
    return strip.GetSubBitmap(wxRect(cell * ToolCellSize, 0, ToolCellSize, ToolCellSize));
}
