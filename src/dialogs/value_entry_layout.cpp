/*
 * Builds the three number dialog layouts from two helpers. AddNumberRow adds a right-aligned label
 * and a text to a two-column grid, binding the text to a string member through a numeric
 * wxTextValidator. FinishNumberDialog places the grid above a standard button sizer in a single
 * column. The bound strings are what the derived dialogs fill before ShowModal and read back after
 * OK.
 */
#include "dialogs/value_entry_layout.h"

#include <wx/button.h>
#include <wx/valtext.h>

#include "dialogs/dialog_layout.h"

namespace {

// One row of the label and text grid: a right-aligned number text bound to its value.
wxTextCtrl* AddNumberRow(wxWindow* parent, wxFlexGridSizer* rows, const wxString& label, wxString* value,
                         int maxLength, wxStaticText** labelOut)
{
    *labelOut = MakeLabel(parent, label);
    rows->Add(*labelOut, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT, 5);
    auto* text =
        new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    // A maxLength of 0 sets no limit; only the size dialog passes one, of 8 characters.
    if (maxLength > 0) text->SetMaxLength(maxLength);
    // The validator copies the string into the text when the dialog initialises and back into it
    // when OK is accepted. Its numeric filter applies both to typing and to validation on OK.
    text->SetValidator(wxTextValidator(wxFILTER_NUMERIC, value));
    rows->Add(text, 0, wxALL | wxEXPAND, 5);
    return text;
}

// The rows, then the standard OK and Cancel buttons.
void FinishNumberDialog(wxDialog* dialog, wxFlexGridSizer* rows, wxStdDialogButtonSizer** buttons,
                        wxButton** ok, wxButton** cancel)
{
    wxFlexGridSizer* column = MakeFlexGrid(1);
    // The rows take the column's stretch, with the buttons below them.
    column->Add(rows, 1, wxEXPAND, 5);
    *buttons = new wxStdDialogButtonSizer();
    *ok = new wxButton(dialog, wxID_OK);
    (*buttons)->AddButton(*ok);
    *cancel = new wxButton(dialog, wxID_CANCEL);
    (*buttons)->AddButton(*cancel);
    (*buttons)->Realize();
    column->Add(*buttons, 1, wxEXPAND | wxALL, 5);
    EndDialogLayout(dialog, column);
}

} // namespace

BDialogScaledVal::BDialogScaledVal(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* rows = MakeFlexGrid(2);
    m_textValue = AddNumberRow(this, rows, _("Value :"), &m_value, 0, &m_staticValue);
    FinishNumberDialog(this, rows, &m_buttons, &m_buttonOk, &m_buttonCancel);
}

BDialogScaledVal::~BDialogScaledVal() = default;

BDialogScaledXY::BDialogScaledXY(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* rows = MakeFlexGrid(2);
    // The X and Y captions are only defaults; the derived dialog replaces them with SetLabel.
    m_textX = AddNumberRow(this, rows, _("X : "), &m_valueX, 0, &m_staticX);
    m_textY = AddNumberRow(this, rows, _("Y : "), &m_valueY, 0, &m_staticY);
    FinishNumberDialog(this, rows, &m_buttons, &m_buttonOk, &m_buttonCancel);
}

BDialogScaledXY::~BDialogScaledXY() = default;

BDialogSizeInt::BDialogSizeInt(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* rows = MakeFlexGrid(2);
    m_textWidth = AddNumberRow(this, rows, _("Width : "), &m_valueWidth, 8, &m_staticWidth);
    m_textHeight = AddNumberRow(this, rows, _("Height : "), &m_valueHeight, 8, &m_staticHeight);
    FinishNumberDialog(this, rows, &m_buttons, &m_buttonOk, &m_buttonCancel);
}

BDialogSizeInt::~BDialogSizeInt() = default;
