/*
 * Builds the Options dialog's controls: a grid of label and choice pairs, a vertical rule, a
 * column of three check boxes, a horizontal rule and OK and Cancel buttons. The protected member
 * pointers are filled here for a derived dialog to read and set. Creation runs between
 * BeginDialogLayout and EndDialogLayout, and the outer column sizer is handed to the latter.
 */
#include "dialogs/options_layout.h"

#include <initializer_list>

#include "dialogs/dialog_layout.h"

namespace {
// Each choice is 180 pixels wide at the default height, whatever its items.
wxChoice* MakeChoice(wxWindow* parent, std::initializer_list<wxString> items)
{
    wxArrayString choices;
    for (const wxString& item : items)
        choices.Add(item);
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxSize(180, -1), choices);
    // Item 0 is selected so that every choice has a selection before the user picks one.
    choice->SetSelection(0);
    return choice;
}
} // namespace

BDialogOptions::BDialogOptions(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* choices = MakeFlexGrid(2);
    // Adds the label and then its choice, so in the grid's order of filling the label comes first.
    auto addPair = [&](const wxString& label, std::initializer_list<wxString> items, wxStaticText** text,
                       wxChoice** choice) {
        *text = MakeLabel(this, label);
        // The label is right-aligned and centred vertically against its choice.
        choices->Add(*text, 0, wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
        *choice = MakeChoice(this, items);
        choices->Add(*choice, 0, wxALL, 5);
    };
    // The items keep their leading blanks.
    addPair(_("Language :"), {_("English"), _("French")}, &m_staticLanguage, &m_choiceLanguage);
    addPair(_("Units System :"), {_("US/English"), _("Metric")}, &m_staticUnitSystem, &m_choiceUnitSystem);
    addPair(_("Decimal Separator :"), {_(" . (dot)"), _(" , (comma)")}, &m_staticDecimalSeparator,
            &m_choiceDecimalSeparator);
    addPair(_("Date Separator :"), {_(" / (slash)"), _(" - (dash)")}, &m_staticDateSeparator,
            &m_choiceDateSeparator);
    row->Add(choices, 0, wxALL, 5);

    m_lineVertical = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    // wxEXPAND stretches the rule to the height of the row.
    row->Add(m_lineVertical, 0, wxALL | wxEXPAND, 5);

    auto* checks = MakeFlexGrid(1);
    m_checkConfirmClose = new wxCheckBox(this, wxID_ANY, _("Confirm to Quit the Program"));
    checks->Add(m_checkConfirmClose, 0, wxALL, 5);
    m_checkAutoUpdate = new wxCheckBox(this, wxID_ANY, _("Check for Update at Startup"));
    checks->Add(m_checkAutoUpdate, 0, wxALL, 5);
    m_checkRepeatAdd = new wxCheckBox(this, wxID_ANY, _("Repeat Add an Object"));
    checks->Add(m_checkRepeatAdd, 0, wxALL, 5);
    row->Add(checks, 0, wxALL, 5);
    column->Add(row, 0, wxEXPAND, 0);

    m_lineHorizontal = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    column->Add(m_lineHorizontal, 0, wxALL | wxEXPAND, 5);
    // Realize arranges OK and Cancel in the platform's order; it has to run after both buttons are
    // added.
    m_buttons = new wxStdDialogButtonSizer();
    m_buttons->AddButton(new wxButton(this, wxID_OK));
    m_buttons->AddButton(new wxButton(this, wxID_CANCEL));
    m_buttons->Realize();
    column->Add(m_buttons, 0, wxALL | wxEXPAND, 5);
    EndDialogLayout(this, column);
}

// The controls are children of the dialog window, so nothing is deleted here.
BDialogOptions::~BDialogOptions() = default;
