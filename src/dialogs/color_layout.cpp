/*
 * Builds the Color dialog layout. The left column holds the sample and two groups of swatches. The
 * right column holds HSL sliders under a hue scale bitmap, RGB sliders each with a value text, the
 * alpha slider with its text, and a row with No Color beside the standard Ok and Cancel. Once the
 * layout is ended, swatch clicks, every slider scroll event, text changes and No Color are bound
 * to virtual handlers that TDialogColor overrides. The handlers tell controls apart by id, so the
 * ids given here must match the ones they test.
 */
#include "dialogs/color_layout.h"

#include <wx/statbox.h>

#include "dialogs/dialog_layout.h"

namespace {

// The base colours, in swatch order: black, white, red, orange, green, yellow, blue, cyan,
// magenta, grey.
const unsigned char kBaseColours[kSwatchCount][3] = {
    {0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {255, 128, 0}, {0, 255, 0},
    {255, 255, 0}, {0, 0, 255},     {0, 255, 255}, {255, 0, 255}, {128, 128, 128},
};
// Shown until the dialog puts the preference's custom colours in.
const unsigned char kPlaceholderColours[kSwatchCount][3] = {
    {192, 192, 192}, {224, 224, 224}, {255, 128, 128}, {255, 192, 128}, {0, 128, 0},
    {128, 255, 128}, {128, 128, 255}, {0, 128, 128},   {128, 128, 0},   {64, 0, 128},
};

// Five rows of two swatches, filled row by row.
wxStaticBoxSizer* MakeSwatchGroup(wxWindow* parent, const wxString& caption, int firstId,
                                  const unsigned char (&colours)[kSwatchCount][3], const wxString& tooltip,
                                  TStaticColor* (&out)[kSwatchCount])
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, caption);
    wxFlexGridSizer* grid = MakeFlexGrid(2);
    // The grid has two columns, so entries 0 and 1 form the first row and the colour tables read
    // across, then down.
    for (int i = 0; i < kSwatchCount; ++i) {
        out[i] =
            new TStaticColor(group->GetStaticBox(), firstId + i, _("A"), wxDefaultPosition, wxSize(48, 16));
        // Alpha 255: every swatch starts opaque.
        out[i]->SetColour(wxColour(colours[i][0], colours[i][1], colours[i][2], 255));
        // The base colours pass an empty tooltip, so they get none.
        if (!tooltip.empty()) out[i]->SetToolTip(tooltip);
        grid->Add(out[i], 0, wxALL, 3);
    }
    group->Add(grid, 0, wxALL, 2);
    return group;
}

wxSlider* MakeSlider(wxWindow* parent, int id, int max, int width, long style)
{
    // The starting value 50 is overwritten by UpdateControls before the dialog is shown.
    return new wxSlider(parent, id, 50, 0, max, wxDefaultPosition, wxSize(width, -1), style);
}

wxTextCtrl* MakeValueText(wxWindow* parent, int id, const wxColour& colour)
{
    auto* text = new wxTextCtrl(parent, id, "0", wxDefaultPosition, wxSize(60, -1), wxTE_RIGHT);
    // Three digits reach 999 at most; values above 255 are rejected by the validator and by
    // OnValueText.
    text->SetMaxLength(3);
    // wxNullColour, as used for alpha, keeps the default text colour.
    if (colour.IsOk()) text->SetForegroundColour(colour);
    return text;
}

wxStaticText* MakeLetter(wxWindow* parent, const wxString& letter, const wxColour& colour)
{
    wxStaticText* text = MakeLabel(parent, letter);
    if (colour.IsOk()) text->SetForegroundColour(colour);
    return text;
}

} // namespace

BDialogColor::BDialogColor(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* columns = MakeFlexGrid(2);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* sampleGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Sample"));
    m_sample = new TStaticColor(sampleGroup->GetStaticBox(), wxID_ANY, _("Alpha"), wxDefaultPosition,
                                wxSize(106, 40));
    // Replaced by the state's colour in the first UpdateControls.
    m_sample->SetColour(wxColour(255, 255, 255, 255));
    sampleGroup->Add(m_sample, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    left->Add(sampleGroup, 0, wxALL | wxEXPAND, 5);
    left->Add(
        MakeSwatchGroup(this, _("Base Colors"), ID_SWATCH_BASE, kBaseColours, wxString(), m_baseSwatches), 0,
        wxALL | wxEXPAND, 5);
    left->Add(MakeSwatchGroup(this, _("Custom"), ID_SWATCH_CUSTOM, kPlaceholderColours,
                              _("Right-click to set to current color"), m_customSwatches),
              0, wxALL | wxEXPAND, 5);
    columns->Add(left, 0, wxEXPAND, 0);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* hslGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Hue, Saturation, Lightness"));
    wxWindow* hslBox = hslGroup->GetStaticBox();
    wxFlexGridSizer* hslGrid = MakeFlexGrid(2);
    // An empty label fills the first column, so the hue scale lands in the second column above the
    // hue slider.
    hslGrid->Add(MakeLabel(hslBox, wxEmptyString), 0, wxALL, 2);
    m_hueScale =
        new wxStaticBitmap(hslBox, wxID_ANY, GetHueScaleBitmap(), wxDefaultPosition, wxSize(360, 16));
    // Stands right above the slider's track, which begins after the thumb's half width.
    hslGrid->Add(m_hueScale, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 5);
    hslGrid->Add(MakeLabel(hslBox, _("H")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_sliderHue = MakeSlider(hslBox, ID_SLIDER_HUE, 360, 370, wxSL_HORIZONTAL | wxSL_TOP);
    hslGrid->Add(m_sliderHue, 0, wxALL, 2);
    hslGrid->Add(MakeLabel(hslBox, _("S")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // As long as the hue's: the three scales of one colour line up.
    m_sliderSaturation = MakeSlider(hslBox, ID_SLIDER_SATURATION, 100, 370, wxSL_HORIZONTAL | wxSL_BOTH);
    hslGrid->Add(m_sliderSaturation, 0, wxALL, 2);
    hslGrid->Add(MakeLabel(hslBox, _("L")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_sliderLightness = MakeSlider(hslBox, ID_SLIDER_LIGHTNESS, 100, 370, wxSL_HORIZONTAL | wxSL_BOTH);
    hslGrid->Add(m_sliderLightness, 0, wxALL, 2);
    hslGroup->Add(hslGrid, 0, wxALL, 2);
    right->Add(hslGroup, 0, wxALL | wxEXPAND, 5);

    auto* rgbGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Red, Green, Blue"));
    wxWindow* rgbBox = rgbGroup->GetStaticBox();
    wxFlexGridSizer* rgbGrid = MakeFlexGrid(3);
    const wxColour red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255);
    rgbGrid->Add(MakeLetter(rgbBox, _("R"), red), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // The RGB and alpha sliders run from 0 to 255 and are 275 pixels wide, shorter than the HSL
    // ones.
    m_sliderRed = MakeSlider(rgbBox, ID_SLIDER_RED, 255, 275, wxSL_HORIZONTAL | wxSL_BOTH);
    rgbGrid->Add(m_sliderRed, 0, wxALL, 2);
    m_textRed = MakeValueText(rgbBox, ID_TEXT_RED, red);
    rgbGrid->Add(m_textRed, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rgbGrid->Add(MakeLetter(rgbBox, _("G"), green), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_sliderGreen = MakeSlider(rgbBox, ID_SLIDER_GREEN, 255, 275, wxSL_HORIZONTAL | wxSL_BOTH);
    rgbGrid->Add(m_sliderGreen, 0, wxALL, 2);
    m_textGreen = MakeValueText(rgbBox, ID_TEXT_GREEN, green);
    rgbGrid->Add(m_textGreen, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rgbGrid->Add(MakeLetter(rgbBox, _("B"), blue), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_sliderBlue = MakeSlider(rgbBox, ID_SLIDER_BLUE, 255, 275, wxSL_HORIZONTAL | wxSL_BOTH);
    rgbGrid->Add(m_sliderBlue, 0, wxALL, 2);
    m_textBlue = MakeValueText(rgbBox, ID_TEXT_BLUE, blue);
    rgbGrid->Add(m_textBlue, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rgbGroup->Add(rgbGrid, 0, wxALL, 2);
    right->Add(rgbGroup, 0, wxALL | wxEXPAND, 5);

    auto* alphaGroup = new wxStaticBoxSizer(wxVERTICAL, this, _("Opacity (alpha)"));
    wxWindow* alphaBox = alphaGroup->GetStaticBox();
    wxFlexGridSizer* alphaGrid = MakeFlexGrid(3);
    // Alpha has no colour of its own, so wxNullColour keeps the default text colour.
    alphaGrid->Add(MakeLetter(alphaBox, _("A"), wxNullColour), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_sliderAlpha = MakeSlider(alphaBox, ID_SLIDER_ALPHA, 255, 275, wxSL_HORIZONTAL | wxSL_BOTH);
    alphaGrid->Add(m_sliderAlpha, 0, wxALL, 2);
    m_textAlpha = MakeValueText(alphaBox, ID_TEXT_ALPHA, wxNullColour);
    alphaGrid->Add(m_textAlpha, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    alphaGroup->Add(alphaGrid, 0, wxALL, 2);
    right->Add(alphaGroup, 0, wxALL | wxEXPAND, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // A plain id rather than wxID_OK, so this button ends the dialog only through OnNoColorClick.
    m_buttonNoColor = new wxButton(this, ID_BUTTON_NO_COLOR, _("No Color"));
    buttonRow->Add(m_buttonNoColor, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The spacer pushes the standard buttons to the right edge.
    buttonRow->AddStretchSpacer(1);
    m_buttons = new wxStdDialogButtonSizer();
    // No label is given, so wxWidgets uses the stock label for the standard id.
    m_buttonOk = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_buttonOk);
    m_buttonCancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_buttonCancel);
    // Realize is required after AddButton; it arranges the buttons in the platform's order.
    m_buttons->Realize();
    buttonRow->Add(m_buttons, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    right->Add(buttonRow, 0, wxEXPAND, 0);
    columns->Add(right, 0, wxEXPAND, 0);

    EndDialogLayout(this, columns);

    for (int i = 0; i < kSwatchCount; ++i) {
        // The binding names the virtual base members, so the handlers TDialogColor overrides are
        // the ones that run.
        m_baseSwatches[i]->Bind(wxEVT_LEFT_UP, &BDialogColor::OnSwatchLeftUp, this);
        m_customSwatches[i]->Bind(wxEVT_LEFT_UP, &BDialogColor::OnSwatchLeftUp, this);
        // Only custom swatches answer a right click.
        m_customSwatches[i]->Bind(wxEVT_RIGHT_UP, &BDialogColor::OnSwatchRightUp, this);
    }
    for (wxSlider* slider : {m_sliderHue, m_sliderSaturation, m_sliderLightness, m_sliderRed, m_sliderGreen,
                             m_sliderBlue, m_sliderAlpha})
        for (const wxEventTypeTag<wxScrollEvent>& type :
             {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
              wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
              wxEVT_SCROLL_CHANGED})
            slider->Bind(type, &BDialogColor::OnSliderScroll, this);
    // ChangeValue, which UpdateControls uses, sends no wxEVT_TEXT; only typing and SetValue reach
    // OnValueText.
    for (wxTextCtrl* text : {m_textRed, m_textGreen, m_textBlue, m_textAlpha})
        text->Bind(wxEVT_TEXT, &BDialogColor::OnValueText, this);
    m_buttonNoColor->Bind(wxEVT_BUTTON, &BDialogColor::OnNoColorClick, this);
}

BDialogColor::~BDialogColor() = default;
