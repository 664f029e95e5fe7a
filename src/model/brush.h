// The fill values of an object (colour and style), read and written as a "TBrush" record. Kept as
// plain numbers, like the pen: the toolkit brush is made when something is drawn with it.
#pragma once

#include <cstdint>

#include <wx/brush.h>
#include <wx/colour.h>

#include "model/streamable.h"

class TBrush : public TStreamable
{
public:
    static constexpr int kVersion = 1;

    // Without arguments: no fill (transparent black with alpha 0), as new objects start.
    explicit TBrush(const wxColour& colour = wxColour(0, 0, 0, 0),
                    wxBrushStyle style = wxBRUSHSTYLE_TRANSPARENT);
    // Copies the source's values and takes its kind.
    TBrush(const TBrush& other);
    TBrush& operator=(const TBrush& other);
    ~TBrush() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    void Assign(const TBrush& other);

    // Always true: the values are there from construction.
    bool IsOk() const { return true; }
    wxColour GetColour() const;
    void SetColour(const wxColour& colour);
    // The colour as a file stores it: red + green x 256 + blue x 65536 + alpha x 16777216.
    uint32_t GetStoredColour() const { return m_rgba; }
    void SetStoredColour(uint32_t rgba) { m_rgba = rgba; }
    wxBrushStyle GetStyle() const { return static_cast<wxBrushStyle>(m_style); }
    void SetStyle(wxBrushStyle style) { m_style = static_cast<uint32_t>(style); }
    bool IsTransparent() const { return m_style == wxBRUSHSTYLE_TRANSPARENT; }

    // A toolkit brush with these values, for drawing.
    wxBrush ToolkitBrush() const;

    // Equal fill values (the kind is not compared).
    bool operator==(const TBrush& other) const { return m_rgba == other.m_rgba && m_style == other.m_style; }
    bool operator!=(const TBrush& other) const { return !(*this == other); }

private:
    uint32_t m_rgba = 0;
    uint32_t m_style = wxBRUSHSTYLE_TRANSPARENT;
};
