// Layout of the "Color" dialog: sample, base and custom swatches, hue, saturation and lightness
// sliders, red, green, blue and opacity sliders with their typed values, and "No Color".
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/static_color.h"

// Each swatch row takes kSwatchCount consecutive ids from its base, so base swatch 3 is 1003 and
// custom swatch 3 is 1013. The base range ends just below ID_SWATCH_CUSTOM, so a count above 10
// would run the base ids into the custom ones.
enum TColorDialogId : int
{
    ID_SWATCH_BASE = 1000,   // 1000..1009
    ID_SWATCH_CUSTOM = 1010, // 1010..1019
    ID_SLIDER_HUE = 1020,
    ID_SLIDER_SATURATION = 1021,
    ID_SLIDER_LIGHTNESS = 1022,
    ID_SLIDER_RED = 1023,
    ID_TEXT_RED = 1024,
    ID_SLIDER_GREEN = 1025,
    ID_TEXT_GREEN = 1026,
    ID_SLIDER_BLUE = 1027,
    ID_TEXT_BLUE = 1028,
    ID_SLIDER_ALPHA = 1029,
    ID_TEXT_ALPHA = 1030,
    ID_BUTTON_NO_COLOR = 1031,
};

// Swatches in each row. Both swatch arrays below are sized by it, and each id range above has room
// for exactly 10.
constexpr int kSwatchCount = 10;

class BDialogColor : public wxDialog
{
public:
    BDialogColor(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogColor() override;

protected:
    // Handlers for a derived dialog to override. Here each one only skips its event, so an event
    // the derived class does not take is processed further as usual.
    virtual void OnSwatchLeftUp(wxMouseEvent& event) { event.Skip(); }
    virtual void OnSwatchRightUp(wxMouseEvent& event) { event.Skip(); }
    virtual void OnSliderScroll(wxScrollEvent& event) { event.Skip(); }
    virtual void OnValueText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnNoColorClick(wxCommandEvent& event) { event.Skip(); }

    // Null until the layout constructor creates the controls. The two swatch arrays start with
    // every entry null.
    TStaticColor* m_sample = nullptr;
    TStaticColor* m_baseSwatches[kSwatchCount] = {};
    TStaticColor* m_customSwatches[kSwatchCount] = {};
    wxStaticBitmap* m_hueScale = nullptr;
    wxSlider* m_sliderHue = nullptr;
    wxSlider* m_sliderSaturation = nullptr;
    wxSlider* m_sliderLightness = nullptr;
    // Each of the red, green, blue and opacity sliders is paired with a text field that holds the
    // same channel's value as typed text.
    wxSlider* m_sliderRed = nullptr;
    wxTextCtrl* m_textRed = nullptr;
    wxSlider* m_sliderGreen = nullptr;
    wxTextCtrl* m_textGreen = nullptr;
    wxSlider* m_sliderBlue = nullptr;
    wxTextCtrl* m_textBlue = nullptr;
    wxSlider* m_sliderAlpha = nullptr;
    wxTextCtrl* m_textAlpha = nullptr;
    wxButton* m_buttonNoColor = nullptr;
    // The standard button sizer that holds m_buttonOk and m_buttonCancel.
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
};
