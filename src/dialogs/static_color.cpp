#include "dialogs/static_color.h"

#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/image.h>
#include <wx/module.h>

TStaticColor::TStaticColor(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
{
    // The paint handler covers every pixel; set before the window exists.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name);
    SetLabel(label);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &TStaticColor::OnPaint, this);
}

TStaticColor::~TStaticColor()
{
    Unbind(wxEVT_PAINT, &TStaticColor::OnPaint, this);
}

void TStaticColor::SetColour(const wxColour& colour)
{
    m_colour = colour.IsOk() ? colour : wxColour(0, 0, 0, 0);
    Refresh();
    Update();
}

uint32_t TStaticColor::GetColourRGBA() const
{
    return m_colour.GetRGBA();
}

void TStaticColor::OnPaint(wxPaintEvent&)
{
    const wxRect area = GetClientRect();
    wxBitmap buffer(std::max(1, area.width), std::max(1, area.height));
    wxBufferedPaintDC paintDC(this, buffer);
    PaintSwatch(paintDC);
}

void TStaticColor::PaintSwatch(wxMemoryDC& target)
{
    const wxRect area = GetClientRect();
    wxGCDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(GetLabel(), 2, 2);
    dc.SetBrush(wxBrush(m_colour, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(area);
}

namespace {

// Full saturation, half lightness: one channel of the hue, exact to the byte.
unsigned char HueChannel(double degrees)
{
    degrees = std::fmod(degrees + 360.0, 360.0);
    double level = 0.0;
    if (degrees < 60.0)
        level = 1.0;
    else if (degrees < 120.0)
        level = (120.0 - degrees) / 60.0;
    else if (degrees < 240.0)
        level = 0.0;
    else if (degrees < 300.0)
        level = (degrees - 240.0) / 60.0;
    else
        level = 1.0;
    return static_cast<unsigned char>(std::lround(level * 255.0));
}

wxBitmap MakeHueScale()
{
    constexpr int kWidth = 360;
    constexpr int kHeight = 16;
    wxImage image(kWidth, kHeight);
    for (int x = 0; x < kWidth; ++x) {
        // Red leads green by 120 degrees and blue trails it by as much.
        const unsigned char r = HueChannel(x);
        const unsigned char g = HueChannel(x - 120.0);
        const unsigned char b = HueChannel(x + 120.0);
        for (int y = 0; y < kHeight; ++y)
            image.SetRGB(x, y, r, g, b);
    }
    return wxBitmap(image);
}

} // namespace

namespace {

wxBitmap* g_hueScale = nullptr;

// Releases the hue scale while the toolkit still runs, not after it has shut down.
class THueScaleModule : public wxModule
{
public:
    bool OnInit() override { return true; }
    void OnExit() override
    {
        delete g_hueScale;
        g_hueScale = nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(THueScaleModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(THueScaleModule, wxModule);

} // namespace

const wxBitmap& GetHueScaleBitmap()
{
    // Only the GUI thread builds dialogs, so no lock is needed.
    if (!g_hueScale) g_hueScale = new wxBitmap(MakeHueScale());
    return *g_hueScale;
}
