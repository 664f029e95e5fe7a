// The line values of an object (colour, width, style, cap, join), read and written as a "TPen"
// record. The values are kept as plain numbers: a document of many differently coloured objects
// holds no toolkit pen per object; the toolkit pen is made when something is drawn with it.
#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/pen.h>

#include "model/streamable.h"

class wxWindow;

class TPen : public TStreamable
{
public:
    static constexpr int kVersion = 3;

    // Black, width 1, solid.
    TPen();
    TPen(const wxColour& colour, int width, wxPenStyle style);
    // Copies the source's values and takes its kind.
    TPen(const TPen& other);
    TPen& operator=(const TPen& other);
    ~TPen() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    void Assign(const TPen& other);
    // The line-properties dialog on this pen; true when the user confirmed and the pen changed.
    bool RunDialog(wxWindow* parent);

    // Always true: the values are there from construction.
    bool IsOk() const { return true; }
    wxColour GetColour() const;
    void SetColour(const wxColour& colour);
    // The colour as a file stores it: red + green x 256 + blue x 65536 + alpha x 16777216.
    uint32_t GetStoredColour() const { return m_rgba; }
    void SetStoredColour(uint32_t rgba) { m_rgba = rgba; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    wxPenStyle GetStyle() const { return static_cast<wxPenStyle>(m_style); }
    void SetStyle(wxPenStyle style) { m_style = static_cast<uint16_t>(style); }
    wxPenCap GetCap() const { return static_cast<wxPenCap>(m_cap); }
    void SetCap(wxPenCap cap) { m_cap = static_cast<uint8_t>(cap); }
    wxPenJoin GetJoin() const { return static_cast<wxPenJoin>(m_join); }
    void SetJoin(wxPenJoin join) { m_join = static_cast<uint8_t>(join); }

    // A toolkit pen with these values, for drawing.
    wxPen ToolkitPen() const;

    // Equal line values (the kind is not compared).
    bool operator==(const TPen& other) const;
    bool operator!=(const TPen& other) const { return !(*this == other); }

private:
    uint32_t m_rgba = 0xFF000000u;
    int32_t m_width = 1;
    uint16_t m_style = wxPENSTYLE_SOLID;
    uint8_t m_cap = wxCAP_ROUND;
    uint8_t m_join = wxJOIN_ROUND;
};
