/*
 * Builds the printer/paper dialog's controls in a two-column grid and routes their events to
 * virtual handlers. The rows fill left to right: the printer choice and Preferences, then the
 * paper choice and the orientation box, then OK and Cancel in the first column. The choices start
 * empty for the derived dialog to fill, and the base handlers only skip the event.
 */
#include "dialogs/printer_paper_layout.h"

#include <wx/statbox.h>

#include "dialogs/dialog_layout.h"

namespace {

// A framed group holding one choice (empty until the behaviour fills it), at least 300 pixels wide.
wxChoice* AddFramedChoice(wxDialog* dialog, wxSizer* grid, const wxString& caption)
{
    // The choice is a child of the frame's static box, as the toolkit expects for controls inside
    // a static box sizer.
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, dialog, caption);
    auto* choice = new wxChoice(frame->GetStaticBox(), wxID_ANY);
    choice->SetMinSize(wxSize(300, -1));
    frame->Add(choice, 0, wxALL | wxEXPAND, 5);
    grid->Add(frame, 1, wxALL | wxEXPAND, 5);
    return choice;
}

} // namespace

BDialogPrinterPaper::BDialogPrinterPaper(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    // With two columns, each pair of Add calls below makes one row, so their order sets the
    // layout.
    wxFlexGridSizer* grid = MakeFlexGrid(2);

    m_choicePrinter = AddFramedChoice(this, grid, _("Printer"));
    m_buttonPreferences = new wxButton(this, wxID_ANY, _("Preferences"));
    grid->Add(m_buttonPreferences, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxEXPAND, 5);

    m_choicePaper = AddFramedChoice(this, grid, _("Paper"));
    m_radioOrientation = MakeRadioBox(this, _("Orientation"), {_("Portrait"), _("Landscape")});
    grid->Add(m_radioOrientation, 0, wxALL | wxEXPAND, 5);

    m_buttons = new wxStdDialogButtonSizer();
    m_buttonOk = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_buttonOk);
    m_buttonCancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_buttonCancel);
    // Realize arranges OK and Cancel in the platform's usual order.
    m_buttons->Realize();
    grid->Add(m_buttons, 0, wxALL | wxEXPAND, 5);
    EndDialogLayout(this, grid);

    // The lambdas call the virtual handlers, so a derived dialog's overrides receive these events.
    m_choicePrinter->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnPrinterChoice(event); });
    m_buttonPreferences->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnPreferencesClick(event); });
    m_choicePaper->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnPaperChoice(event); });
    m_radioOrientation->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent& event) { OnOrientationRadioBox(event); });
}

BDialogPrinterPaper::~BDialogPrinterPaper() = default;
