/*
 * Lays out a multiline text field above an OK/Cancel button sizer. The field is tied to textValue
 * by a validator.
 */
#include "dialogs/text_entry_layout.h"

#include <wx/valtext.h>

#include "dialogs/dialog_layout.h"

BDialogTexte::BDialogTexte(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* column = MakeFlexGrid(1);
    // wxFILTER_NONE accepts any character, line feeds included. The validator copies textValue
    // into the field when the dialog is shown, and copies it back on OK.
    m_text =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 200),
                       wxTE_MULTILINE | wxTE_WORDWRAP, wxTextValidator(wxFILTER_NONE, &textValue), "text");
    column->Add(m_text, 0, wxALL, 5);
    m_buttons = new wxStdDialogButtonSizer();
    m_buttonOk = new wxButton(this, wxID_OK);
    m_buttons->AddButton(m_buttonOk);
    m_buttonCancel = new wxButton(this, wxID_CANCEL);
    m_buttons->AddButton(m_buttonCancel);
    m_buttons->Realize();
    column->Add(m_buttons, 1, wxEXPAND | wxTOP | wxBOTTOM, 5);
    EndDialogLayout(this, column);
}

BDialogTexte::~BDialogTexte() = default;
