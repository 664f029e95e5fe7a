/*
 * Drives the Color dialog. Its state is the four channels m_red to m_alpha plus m_hsl, an exact
 * HSL copy of the colour. Every change takes the same path: read the touched control into the
 * state, recompute the other colour model, then push the whole state back into every control with
 * UpdateControls. Run seeds the state from the caller's colour and shows the dialog. Only on Ok
 * does Run return the colour and save the custom swatches into the preferences.
 */
#include "dialogs/color.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <wx/valnum.h>

#include "base/dialog_runners.h"
#include "base/preferences.h"
#include "dialogs/dialog_layout.h"
#include "units/number_entry.h"

namespace {

// The preference keeps each colour's RGBA packing as a signed number.
wxColour UnpackCustom(long stored)
{
    wxColour colour;
    // The sign is dropped through uint32_t first. Example: a stored -1 becomes 0xFFFFFFFF, so
    // every channel is 255.
    colour.SetRGBA(static_cast<wxUint32>(static_cast<uint32_t>(stored)));
    return colour;
}

long PackCustom(uint32_t rgba)
{
    // The inverse of UnpackCustom: 0xFFFFFFFF is stored as -1.
    return static_cast<long>(static_cast<int32_t>(rgba));
}

int Rounded(double value)
{
    // lround rounds halves away from zero, so 49.5 shows as 50.
    return static_cast<int>(std::lround(value));
}

} // namespace

TDialogColor::TDialogColor(wxWindow* parent)
    : BDialogColor(parent, wxID_ANY, _("Color"), wxDefaultPosition, wxSize(581, 553), wxDEFAULT_DIALOG_STYLE)
{
    // The validators limit each text to 0 to 255. OnValueText repeats the range check, because it
    // reads the text on every change.
    for (wxTextCtrl* text : {m_textRed, m_textGreen, m_textBlue, m_textAlpha}) {
        wxIntegerValidator<unsigned> validator;
        validator.SetRange(0, 255);
        text->SetValidator(validator);
    }
    // Bounded by both counts, so when the preference holds fewer colours the remaining swatches
    // keep their placeholder colours.
    for (int i = 0; i < kSwatchCount && i < CustomColorCount; ++i)
        m_customSwatches[i]->SetColour(UnpackCustom(PrefCustomColors[i]));
    FitToContent(this);
}

TDialogColor::~TDialogColor() = default;

bool TDialogColor::Run(wxColour& colour, bool allowNoColour)
{
    // An unset colour reads as transparent black.
    TakeColour(colour.IsOk() ? colour : wxColour(0, 0, 0, 0));
    // With No Color not allowed, the button is hidden and Layout closes the gap it leaves.
    if (!allowNoColour) {
        m_buttonNoColor->Hide();
        Layout();
    } else if (colour == wxColour(0, 0, 0, 0)) {
        // Transparent black is what No Color returns, so the dialog opens on opaque white instead
        // of showing nothing.
        TakeColour(wxColour(255, 255, 255, 255));
    }
    // HSL must be derived before UpdateControls, or the HSL sliders would show the default m_hsl.
    UpdateHslFromRgb();
    UpdateControls();

    if (ShowModal() != wxID_OK) return false;
    // Reads the sliders once more, so the result is what they show when Ok is pressed; No Color
    // skips this.
    if (!m_noColour) ReadSliders();
    colour = m_noColour ? wxColour(0, 0, 0, 0) : wxColour(m_red, m_green, m_blue, m_alpha);
    // This is reached for No Color too, since that also ends with wxID_OK, so right-clicked
    // swatches are saved then as well.
    for (int i = 0; i < kSwatchCount && i < CustomColorCount; ++i)
        PrefCustomColors[i] = PackCustom(m_customSwatches[i]->GetColourRGBA());
    return true;
}

void TDialogColor::TakeColour(const wxColour& colour)
{
    m_red = colour.Red();
    m_green = colour.Green();
    m_blue = colour.Blue();
    m_alpha = colour.Alpha();
}

void TDialogColor::UpdateHslFromRgb()
{
    // Replaces all three HSL parts, discarding any exact values the sliders had kept.
    m_hsl = RgbToHsl(MakeRgb(m_red, m_green, m_blue));
}

void TDialogColor::UpdateRgbFromHsl()
{
    const uint32_t rgb = HslToRgb(m_hsl);
    // The masks keep each channel within 0 to 255.
    m_red = static_cast<int>(RgbRed(rgb) & 255);
    m_green = static_cast<int>(RgbGreen(rgb) & 255);
    m_blue = static_cast<int>(RgbBlue(rgb) & 255);
}

void TDialogColor::ReadSliders()
{
    // A slider still where the state put it leaves that part exact.
    auto read = [](const wxSlider* slider, double& part) {
        // Example: a hue of 120.4 shows as 120. If the slider still reads 120, the hue stays
        // 120.4; only a slider that moved replaces the part with its whole value.
        if (slider->GetValue() != Rounded(part)) part = slider->GetValue();
    };
    read(m_sliderHue, m_hsl.hue);
    read(m_sliderSaturation, m_hsl.saturation);
    read(m_sliderLightness, m_hsl.lightness);
    // The channels are always taken from the sliders, because they only ever hold whole values.
    m_red = m_sliderRed->GetValue();
    m_green = m_sliderGreen->GetValue();
    m_blue = m_sliderBlue->GetValue();
    m_alpha = m_sliderAlpha->GetValue();
}

void TDialogColor::UpdateControls(const wxTextCtrl* typedIn)
{
    // OnValueText returns at once while this is set.
    m_updating = true;
    m_sliderHue->SetValue(Rounded(m_hsl.hue));
    m_sliderSaturation->SetValue(Rounded(m_hsl.saturation));
    m_sliderLightness->SetValue(Rounded(m_hsl.lightness));
    m_sliderRed->SetValue(m_red);
    m_sliderGreen->SetValue(m_green);
    m_sliderBlue->SetValue(m_blue);
    m_sliderAlpha->SetValue(m_alpha);
    // Rewriting the text being typed in would put its caret back at the start.
    const std::pair<wxTextCtrl*, int> values[] = {
        {m_textRed, m_red}, {m_textGreen, m_green}, {m_textBlue, m_blue}, {m_textAlpha, m_alpha}};
    for (const auto& [text, value] : values)
        if (text != typedIn) text->ChangeValue(wxString::Format("%d", value));
    m_sample->SetColour(wxColour(m_red, m_green, m_blue, m_alpha));
    // The sample is drawn at once, and with it what else was marked for drawing: the sliders, before
    // GTK has moved their thumbs, which it does only with the next drawing cycle. Marked again, they are
    // drawn in that cycle, after the move.
    for (wxSlider* slider : {m_sliderHue, m_sliderSaturation, m_sliderLightness, m_sliderRed, m_sliderGreen,
                             m_sliderBlue, m_sliderAlpha})
        slider->Refresh();
    m_updating = false;
}

void TDialogColor::OnSliderScroll(wxScrollEvent& event)
{
    const int id = event.GetId();
    if (id == ID_SLIDER_HUE || id == ID_SLIDER_SATURATION || id == ID_SLIDER_LIGHTNESS) {
        // Captured before ReadSliders overwrites the state.
        const double hueBefore = m_hsl.hue;
        const bool white = m_red == 255 && m_green == 255 && m_blue == 255;
        const bool black = m_red == 0 && m_green == 0 && m_blue == 0;
        ReadSliders();
        // Black and white have the full saturation: turning their hue shows that hue at once.
        if (id == ID_SLIDER_HUE && hueBefore == 0.0 && m_hsl.hue != 0.0 && (white || black))
            m_hsl.lightness = 50.0;
        // An HSL slider changes the channels: RGB is derived from m_hsl, which itself stays exact.
        UpdateRgbFromHsl();
        UpdateControls();
    } else if (id == ID_SLIDER_RED || id == ID_SLIDER_GREEN || id == ID_SLIDER_BLUE ||
               id == ID_SLIDER_ALPHA) {
        // An RGB or alpha slider changes the channels, and HSL is derived from them.
        ReadSliders();
        UpdateHslFromRgb();
        UpdateControls();
    }
    event.Skip();
}

void TDialogColor::OnValueText(wxCommandEvent& event)
{
    if (m_updating) return;
    const auto* text = dynamic_cast<const wxTextCtrl*>(event.GetEventObject());
    int value = 0;
    // Partial or out-of-range text, such as an empty field or 300, leaves the state unchanged
    // until the text reads as 0 to 255.
    if (!text || ReadWholeNumberEntry(text->GetValue(), value) != TNumberEntry::Read || value < 0 ||
        value > 255)
        return;
    switch (event.GetId()) {
    case ID_TEXT_RED:
        m_red = value;
        break;
    case ID_TEXT_GREEN:
        m_green = value;
        break;
    case ID_TEXT_BLUE:
        m_blue = value;
        break;
    case ID_TEXT_ALPHA:
        m_alpha = value;
        break;
    default:
        return;
    }
    UpdateHslFromRgb();
    // Passing the text it came from keeps it as typed; for example, 007 is not rewritten to 7.
    UpdateControls(text);
}

void TDialogColor::OnSwatchLeftUp(wxMouseEvent& event)
{
    // Both base and custom swatches arrive here and replace all four channels.
    if (const auto* swatch = dynamic_cast<const TStaticColor*>(event.GetEventObject())) {
        TakeColour(swatch->GetColour());
        UpdateHslFromRgb();
        UpdateControls();
    }
    event.Skip();
}

void TDialogColor::OnSwatchRightUp(wxMouseEvent& event)
{
    // Only custom swatch ids, from ID_SWATCH_CUSTOM up to kSwatchCount past it, take the current
    // colour.
    if (auto* swatch = dynamic_cast<TStaticColor*>(event.GetEventObject()))
        if (swatch->GetId() >= ID_SWATCH_CUSTOM && swatch->GetId() < ID_SWATCH_CUSTOM + kSwatchCount)
            swatch->SetColour(wxColour(m_red, m_green, m_blue, m_alpha));
    event.Skip();
}

void TDialogColor::OnNoColorClick(wxCommandEvent&)
{
    // EndModal with wxID_OK bypasses the Ok button's validation, and Run treats the result as
    // accepted.
    m_noColour = true;
    EndModal(wxID_OK);
}

bool RunColorDialog(wxWindow* parent, wxColour& colour, bool allowNoColour)
{
    TDialogColor dialog(parent);
    return dialog.Run(colour, allowNoColour);
}
