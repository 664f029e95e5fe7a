// The "Color" dialog: one colour with its opacity, from base and custom swatches, hue, saturation
// and lightness, or red, green and blue; optionally "No Color". The ten custom colours come from
// and go back to the preferences.
#pragma once

#include <wx/colour.h>

#include "dialogs/color_layout.h"
#include "dialogs/hsl_colour.h"

class TDialogColor : public BDialogColor
{
public:
    explicit TDialogColor(wxWindow* parent);
    ~TDialogColor() override;

    // True when accepted: colour is then the chosen one, or (0, 0, 0) with alpha 0 after "No
    // Color"; the custom colours reach the preferences only then.
    bool Run(wxColour& colour, bool allowNoColour);

protected:
    void OnSwatchLeftUp(wxMouseEvent& event) override;
    void OnSwatchRightUp(wxMouseEvent& event) override;
    void OnSliderScroll(wxScrollEvent& event) override;
    void OnValueText(wxCommandEvent& event) override;
    void OnNoColorClick(wxCommandEvent& event) override;

private:
    void UpdateHslFromRgb();
    void UpdateRgbFromHsl();
    void ReadSliders();
    // Shows the state; the value text the user is typing in keeps its text as typed.
    void UpdateControls(const wxTextCtrl* typedIn = nullptr);
    void TakeColour(const wxColour& colour);

    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_alpha = 0;
    // Kept exact, so that a slider event that moves nothing changes no channel; the sliders show
    // it rounded.
    THsl m_hsl;
    bool m_noColour = false;
    bool m_updating = false;
};
