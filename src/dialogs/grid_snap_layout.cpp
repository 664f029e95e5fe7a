/*
 * Builds the Grid and Snap dialog as two framed groups, grid above snap, and then OK and Cancel.
 * Each group is a check box with a width field and a height field. MakeGroup creates one group and
 * returns its controls through out-parameters into the class's members. Each field's validator is
 * bound to one of the four wxString members, which carry the text to and from the field when the
 * dialog transfers its data.
 */
#include "dialogs/grid_snap_layout.h"

#include <wx/statbox.h>
#include <wx/valtext.h>

#include "dialogs/dialog_layout.h"

namespace {
// A check box and two labelled step fields side by side in a framed group.
wxStaticBoxSizer* MakeGroup(wxWindow* parent, const wxString& caption, const wxString& check,
                            wxCheckBox** box, wxStaticText** widthLabel, wxTextCtrl** width,
                            wxString* widthValue, wxStaticText** heightLabel, wxTextCtrl** height,
                            wxString* heightValue)
{
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, caption);
    // The controls are children of the group's static box, not of the dialog, as wxStaticBoxSizer
    // expects of the windows it holds.
    wxWindow* inside = group->GetStaticBox();
    *box = new wxCheckBox(inside, wxID_ANY, check);
    group->Add(AtLeastWide(100, *box), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto addField = [&](const wxString& label, wxStaticText** labelOut, wxTextCtrl** field, wxString* value) {
        *labelOut = MakeLabel(inside, label);
        group->Add(*labelOut, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        *field = new wxTextCtrl(inside, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                wxTextValidator(wxFILTER_NUMERIC, value));
        (*field)->SetMaxLength(4);
        group->Add(*field, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    };
    addField(_("Width :"), widthLabel, width, widthValue);
    addField(_("Height :"), heightLabel, height, heightValue);
    return group;
}
} // namespace

BDialogGridSnap::BDialogGridSnap(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(MakeGroup(this, _("Grid"), _("Show Grid"), &m_checkGrid, &m_staticGridWidth, &m_textGridWidth,
                          &m_gridWidth, &m_staticGridHeight, &m_textGridHeight, &m_gridHeight),
                0, wxALL | wxEXPAND, 5);
    column->Add(MakeGroup(this, _("Snap"), _("Use Snap"), &m_checkSnap, &m_staticSnapWidth, &m_textSnapWidth,
                          &m_snapWidth, &m_staticSnapHeight, &m_textSnapHeight, &m_snapHeight),
                0, wxALL | wxEXPAND, 5);
    m_buttons = new wxStdDialogButtonSizer();
    m_buttons->AddButton(new wxButton(this, wxID_OK));
    m_buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Realize places OK and Cancel in the platform's order; without it the buttons are not laid
    // out.
    m_buttons->Realize();
    column->Add(m_buttons, 0, wxALL | wxEXPAND, 5);
    EndDialogLayout(this, column);
}

BDialogGridSnap::~BDialogGridSnap() = default;
