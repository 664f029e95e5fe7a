/*
 * Builds the angle dialog's controls: a label and a right-aligned text field side by side in a
 * two-column row, stacked above the OK and Cancel buttons in a one-column grid that the shared
 * layout helpers finish and size.
 */
#include "dialogs/angle_layout.h"

#include "dialogs/dialog_layout.h"

BDialogAngle::BDialogAngle(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* column = MakeFlexGrid(1);
    wxFlexGridSizer* row = MakeFlexGrid(2);
    m_staticAngle = MakeLabel(this, _("Angle :"));
    row->Add(m_staticAngle, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT, 5);
    m_textAngle = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    // Four characters are enough for the longest accepted value, such as "-359".
    m_textAngle->SetMaxLength(4);
    row->Add(m_textAngle, 0, wxALL | wxEXPAND, 5);
    column->Add(row, 1, wxEXPAND, 5);

    m_buttons = new wxStdDialogButtonSizer();
    m_buttonOk = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_buttonOk);
    m_buttonCancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_buttonCancel);
    // Realize places the standard buttons in the platform's usual order.
    m_buttons->Realize();
    column->Add(m_buttons, 1, wxEXPAND | wxALL, 5);
    // The one-column grid becomes the dialog's layout here, after all its children have been
    // added.
    EndDialogLayout(this, column);
}

BDialogAngle::~BDialogAngle() = default;
