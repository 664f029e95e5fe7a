/*
 * Builds the layouts of the three choice dialogs. Each constructor begins the layout, puts its
 * radio boxes and an Ok/Cancel column into a two-column flex grid, and ends the layout. Each radio
 * box gets a wxGenericValidator bound to an int member of this class. The selection is therefore
 * copied in when the dialog is shown and copied out when Ok is accepted. The derived dialogs set
 * those members before ShowModal and read them after it.
 */
#include "dialogs/choice_dialogs_layout.h"

#include <wx/valgen.h>

#include "dialogs/dialog_layout.h"

namespace {

// "Ok" (the default button when asked) above "Cancel".
wxFlexGridSizer* MakeOkCancelColumn(wxWindow* parent, bool okIsDefault, wxButton*& ok, wxButton*& cancel)
{
    // A single column, so Ok sits above Cancel.
    wxFlexGridSizer* column = MakeFlexGrid(1);
    // The standard ids let wxDialog end the modal loop with wxID_OK or wxID_CANCEL, which the
    // callers compare against. wxID_OK also runs validation and the transfer out of the controls.
    ok = new wxButton(parent, wxID_OK, _("Ok"));
    // The text alignment dialog passes false, so there Ok does not get the default-button role.
    if (okIsDefault) ok->SetDefault();
    column->Add(ok, 0, wxALL | wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    cancel = new wxButton(parent, wxID_CANCEL, _("Cancel"));
    column->Add(cancel, 0, wxALL | wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    return column;
}

} // namespace

BDialogModeDim::BDialogModeDim(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* row = MakeFlexGrid(2);
    m_radioMode = MakeRadioBox(this, _("Mode"), {_("Normal Size"), _("Variable"), _("Proportional")});
    // The validator keeps the address of m_mode, a member that lives exactly as long as the
    // dialog.
    m_radioMode->SetValidator(wxGenericValidator(&m_mode));
    row->Add(m_radioMode, 0, wxALL, 5);
    // The helper fills m_buttonOk and m_buttonCancel through its reference parameters.
    row->Add(MakeOkCancelColumn(this, true, m_buttonOk, m_buttonCancel), 0, wxALL | wxALIGN_BOTTOM, 5);
    EndDialogLayout(this, row);
}

BDialogModeDim::~BDialogModeDim() = default;

BDialogFormatCercle::BDialogFormatCercle(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* row = MakeFlexGrid(2);
    m_radioFormat = MakeRadioBox(this, _("Format"), {_("Full"), _("Pie"), _("Chord"), _("Arc")});
    m_radioFormat->SetValidator(wxGenericValidator(&m_format));
    row->Add(m_radioFormat, 0, wxALL, 5);

    auto* stack = new wxBoxSizer(wxVERTICAL);
    m_radioType = MakeRadioBox(this, _("Type"), {_("Circle"), _("Ellipse")});
    m_radioType->SetValidator(wxGenericValidator(&m_type));
    stack->Add(m_radioType, 0, wxALL | wxALIGN_RIGHT, 5);
    // Border 0 here, because each button in the column already carries its own 5-pixel border.
    stack->Add(MakeOkCancelColumn(this, true, m_buttonOk, m_buttonCancel), 0, wxALIGN_RIGHT, 0);
    row->Add(stack, 0, wxALL | wxALIGN_BOTTOM, 5);
    EndDialogLayout(this, row);
}

BDialogFormatCercle::~BDialogFormatCercle() = default;

BDialogTextAlign::BDialogTextAlign(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* row = MakeFlexGrid(2);
    m_radioAlignment = MakeRadioBox(this, _("Alignment"), {_("Left"), _("Center"), _("Right")});
    m_radioAlignment->SetName("radioBox");
    // The minimum width is 100; -1 leaves the height to the control.
    m_radioAlignment->SetMinSize(wxSize(100, -1));
    m_radioAlignment->SetValidator(wxGenericValidator(&alignmentValue));
    row->Add(m_radioAlignment, 0, wxALL, 5);
    row->Add(MakeOkCancelColumn(this, false, m_buttonOk, m_buttonCancel), 1, wxALL | wxALIGN_BOTTOM, 5);
    EndDialogLayout(this, row);
}

BDialogTextAlign::~BDialogTextAlign() = default;
