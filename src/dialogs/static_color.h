// A swatch: shows one colour with its opacity over a white ground and its label, inside a black
// frame, so that a colour that is not fully opaque lets the label show through.
#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

class TStaticColor : public wxWindow
{
public:
    TStaticColor(wxWindow* parent, wxWindowID id, const wxString& label,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                 const wxString& name = wxASCII_STR(wxPanelNameStr));
    ~TStaticColor() override;

    // Shown, or picked with the mouse: the keys pass it by for the dialog's controls.
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // Repainted before the call returns.
    void SetColour(const wxColour& colour);
    // The toolkit's RGBA packing: red in the low byte, alpha in the high byte.
    uint32_t GetColourRGBA() const;
    const wxColour& GetColour() const { return m_colour; }
    // What a paint shows, drawn into dc over the client rectangle (a buffered paint DC is one).
    void PaintSwatch(wxMemoryDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    // Kept here rather than as the window's background, which GTK would paint itself.
    wxColour m_colour{255, 255, 255, 255};
};

// The hue scale above the hue slider, 360 x 16: column x shows the hue of x degrees at full
// saturation and half lightness. Made on first use and kept for the run.
const wxBitmap& GetHueScaleBitmap();
