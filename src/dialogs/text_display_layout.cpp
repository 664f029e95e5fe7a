/*
 * Stacks the text field above a right-aligned row that holds the Copy button and an OK-only button
 * sizer.
 */
#include "dialogs/text_display_layout.h"

#include "dialogs/dialog_layout.h"

BDialogTexteDisplay::BDialogTexteDisplay(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* column = MakeFlexGrid(1);
    // The field is multiline and wraps words, but it is not read-only, so the user can edit the
    // lines before copying them.
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 200),
                            wxTE_MULTILINE | wxTE_WORDWRAP, wxDefaultValidator, "text");
    column->Add(m_text, 0, wxALL, 5);

    wxFlexGridSizer* row = MakeFlexGrid(2);
    m_buttonCopy = new wxButton(this, wxID_ANY, _("Copy to clipboard"));
    row->Add(m_buttonCopy, 0, wxALL, 5);
    m_buttons = new wxStdDialogButtonSizer();
    m_buttonOk = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_buttonOk);
    m_buttons->Realize();
    row->Add(m_buttons, 1, wxEXPAND | wxALL, 5);
    // wxALIGN_RIGHT pushes the Copy/OK row to the right edge of the single column.
    column->Add(row, 1, wxALIGN_RIGHT | wxALL, 5);
    EndDialogLayout(this, column);

    // Binding through the member pointer dispatches virtually, so the derived dialog's OnCopyClick
    // runs.
    m_buttonCopy->Bind(wxEVT_BUTTON, &BDialogTexteDisplay::OnCopyClick, this);
}

BDialogTexteDisplay::~BDialogTexteDisplay() = default;
