/*
 * Builds the Units dialog's controls. A horizontal row holds the two preset columns, a vertical
 * line, and a column containing the Custom radio, the custom fields, the three read-only results,
 * the grid-and-snap box and the OK and Cancel buttons. The preset radios fill m_radioPreset in
 * table order: the True Size labels first, then the Scaled ones. Events are bound at the end to
 * virtual handlers that do nothing here, so the derived dialog's overrides receive them.
 */
#include "dialogs/units_layout.h"

#include <wx/sizer.h>
#include <wx/statline.h>

#include "dialogs/dialog_layout.h"

namespace {
// The label takes the parent's font with a bold weight, so headers keep the dialog's font size.
wxStaticText* MakeHeader(wxWindow* parent, const wxString& label)
{
    wxStaticText* text = MakeLabel(parent, label);
    wxFont font = parent->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    text->SetFont(font);
    return text;
}

// A right-aligned label and its field in a two-column grid.
wxTextCtrl* AddField(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, const wxString& name,
                     long style, int width, int maxLength, const wxString& tip, int labelWidth = -1)
{
    // A labelWidth of -1 leaves the label at its natural width. A flex grid column takes its
    // widest cell, so the 150 given to one row sets the minimum width of that grid's whole label
    // column.
    auto* text =
        new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(labelWidth, -1), wxALIGN_RIGHT);
    grid->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT, 5);
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1), style,
                                 wxDefaultValidator, name);
    // A maxLength of 0, as the results pass, sets no limit. The custom fields allow 3 characters
    // for DPI, 8 for scale and 1 for decimals.
    if (maxLength > 0) field->SetMaxLength(maxLength);
    // An empty tip sets no tooltip.
    if (!tip.empty()) field->SetToolTip(tip);
    grid->Add(field, 0, wxALL | wxEXPAND, 5);
    return field;
}
} // namespace

BDialogUnites::BDialogUnites(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    // wxTRANSLATE only marks the labels for extraction; the tables stay untranslated, and each
    // label is translated with wxGetTranslation when its radio is created.
    static const char* const kTrueSize[] = {
        wxTRANSLATE("Pixels @ 100 DPI"), wxTRANSLATE("Pixels @ 200 DPI"), wxTRANSLATE("Pixels @ 300 DPI"),
        wxTRANSLATE("Centimeters"),      wxTRANSLATE("Millimeters"),      wxTRANSLATE("Inches (1/64\")"),
        wxTRANSLATE("Inches (1/100\")"), wxTRANSLATE("Inches (5/1000\")")};
    static const char* const kScaled[] = {
        wxTRANSLATE("1cm = 1m"),   wxTRANSLATE("2cm = 1m"),   wxTRANSLATE("5cm = 1m"),
        wxTRANSLATE("10cm = 1m"),  wxTRANSLATE("1/8\" = 1'"), wxTRANSLATE("1/4\" = 1'"),
        wxTRANSLATE("3/8\" = 1'"), wxTRANSLATE("1/2\" = 1'"), wxTRANSLATE("1\" = 1'")};
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* presets = new wxBoxSizer(wxHORIZONTAL);

    auto* trueSize = new wxBoxSizer(wxVERTICAL);
    m_staticTrueSize = MakeHeader(this, _("True Size"));
    trueSize->Add(m_staticTrueSize, 0, wxALL, 5);
    // The counter runs across both loops, so the first Scaled radio takes the index after the last
    // True Size one.
    int preset = 0;
    for (const char* label : kTrueSize) {
        // Only the first preset carries wxRB_GROUP. Every later radio, including Custom, is
        // created without a group style.
        m_radioPreset[preset] = new wxRadioButton(this, wxID_ANY, wxGetTranslation(label), wxDefaultPosition,
                                                  wxDefaultSize, preset == 0 ? wxRB_GROUP : 0);
        trueSize->Add(m_radioPreset[preset++], 0, wxALL, 5);
    }
    presets->Add(trueSize, 0, wxEXPAND, 5);
    presets->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
                 wxEXPAND | wxALL, 5);
    auto* scaled = new wxBoxSizer(wxVERTICAL);
    m_staticScaled = MakeHeader(this, _("Scaled"));
    scaled->Add(m_staticScaled, 0, wxALL, 5);
    for (const char* label : kScaled) {
        m_radioPreset[preset] =
            new wxRadioButton(this, wxID_ANY, wxGetTranslation(label), wxDefaultPosition, wxDefaultSize);
        scaled->Add(m_radioPreset[preset++], 0, wxALL, 5);
    }
    presets->Add(scaled, 0, wxEXPAND, 5);
    row->Add(presets, 0, wxEXPAND, 5);
    row->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
             wxEXPAND | wxALL, 5);

    auto* custom = new wxBoxSizer(wxVERTICAL);
    m_radioCustom = new wxRadioButton(this, wxID_ANY, _("Custom"));
    custom->Add(m_radioCustom, 0, wxALL, 5);
    wxFlexGridSizer* fields = MakeFlexGrid(2);
    m_textDpi = AddField(this, fields, _("DPI :"), "dpi", wxTE_RIGHT, 200, 3, _("From 50 to 600"), 150);
    m_textScale = AddField(this, fields, _("Scale :"), "scale", wxTE_RIGHT, 200, 8, _("From 0.001 to 1000"));
    m_textDecimals =
        AddField(this, fields, _("Decimals :"), "decimals", wxTE_RIGHT, 200, 1, _("From 0 to 6"));
    fields->Add(
        new wxStaticText(this, wxID_ANY, _("Units :"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
        wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT, 5);
    // A unit's position in this list is the selection index that the derived dialog stores as the
    // page's unit type, so reordering the list changes which type each entry writes.
    wxArrayString units;
    for (const char* name :
         {wxTRANSLATE("none"), wxTRANSLATE("pixels"), wxTRANSLATE("nanometers"), wxTRANSLATE("micrometers"),
          wxTRANSLATE("millimeters"), wxTRANSLATE("centimeters"), wxTRANSLATE("meters"),
          wxTRANSLATE("kilometers"), wxTRANSLATE("mils"), wxTRANSLATE("inches decimals"),
          wxTRANSLATE("inches fractionals"), wxTRANSLATE("feet / inches"), wxTRANSLATE("feet"),
          wxTRANSLATE("yards"), wxTRANSLATE("miles")})
        units.Add(wxGetTranslation(name));
    m_choiceUnits = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(200, -1), units, 0,
                                 wxDefaultValidator, "units");
    // The choice starts on the first entry until the derived dialog's validator transfers the
    // page's unit type.
    m_choiceUnits->SetSelection(0);
    fields->Add(m_choiceUnits, 0, wxALL | wxEXPAND, 5);
    custom->Add(fields, 0, wxEXPAND, 5);
    custom->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);

    wxFlexGridSizer* results = MakeFlexGrid(2);
    // The results are read-only, centred, 300 wide and unlimited in length. The second row sets
    // the label column width for this grid.
    m_textResultScale = AddField(this, results, _("Result to Scale :"), "resultScale",
                                 wxTE_READONLY | wxTE_CENTER, 300, 0, wxEmptyString);
    m_textResultPaper = AddField(this, results, _("Result on Paper :"), "resultPaper",
                                 wxTE_READONLY | wxTE_CENTER, 300, 0, wxEmptyString, 150);
    m_textResolution = AddField(this, results, _("Resolution :"), "resolution", wxTE_READONLY | wxTE_CENTER,
                                300, 0, wxEmptyString);
    custom->Add(results, 0, wxEXPAND, 5);
    custom->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);
    m_checkGridSnap = new wxCheckBox(this, wxID_ANY, _("Set grid and snap accordingly"));
    m_checkGridSnap->SetValue(true);
    custom->Add(m_checkGridSnap, 0, wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // With the ids wxID_OK and wxID_CANCEL, the dialog's default handling ends ShowModal. OK does
    // so only after validation and the transfer of data from the window succeed.
    m_buttonOk = new wxButton(this, wxID_OK, _("Ok"));
    buttons->Add(m_buttonOk, 0, wxALL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(m_buttonCancel, 0, wxALL, 5);
    custom->Add(buttons, 0, wxALIGN_RIGHT, 5);
    row->Add(custom, 1, wxEXPAND, 5);

    EndDialogLayout(this, row);

    // Binding to the base class's virtual members dispatches to the derived class's overrides.
    Bind(wxEVT_INIT_DIALOG, &BDialogUnites::OnInitDialog, this);
    // Each entry of m_radioPreset is bound, and so is Custom. The three texts send wxEVT_TEXT and
    // the choice sends wxEVT_CHOICE to the same value handler.
    for (wxRadioButton* radio : m_radioPreset)
        radio->Bind(wxEVT_RADIOBUTTON, &BDialogUnites::OnUnitRadio, this);
    m_radioCustom->Bind(wxEVT_RADIOBUTTON, &BDialogUnites::OnUnitRadio, this);
    m_textDpi->Bind(wxEVT_TEXT, &BDialogUnites::OnCustomValueChange, this);
    m_textScale->Bind(wxEVT_TEXT, &BDialogUnites::OnCustomValueChange, this);
    m_textDecimals->Bind(wxEVT_TEXT, &BDialogUnites::OnCustomValueChange, this);
    m_choiceUnits->Bind(wxEVT_CHOICE, &BDialogUnites::OnCustomValueChange, this);
}

BDialogUnites::~BDialogUnites() = default;
