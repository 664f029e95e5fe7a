/*
 * Lays out the Layers dialog as a five-column flexible grid. The first row holds four bold headers
 * and a spacer. The second row holds one vertical column each of eight name fields, radio buttons,
 * visible boxes and protected boxes, with OK and Cancel at the bottom of the fifth column. Row i
 * of each column is layer i.
 */
#include "dialogs/layers_layout.h"

#include <wx/sizer.h>

#include "dialogs/dialog_layout.h"

namespace {
wxStaticText* MakeHeader(wxWindow* parent, const wxString& label)
{
    wxStaticText* text = MakeLabel(parent, label);
    // A bold copy of the dialog's own font, so the headers keep its face and size.
    wxFont font = parent->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    text->SetFont(font);
    return text;
}
} // namespace

BDialogLayers::BDialogLayers(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* grid = MakeFlexGrid(5);
    m_staticName = MakeHeader(this, _("Name"));
    grid->Add(m_staticName, 0, wxALL, 5);
    m_staticActive = MakeHeader(this, _("Active"));
    grid->Add(m_staticActive, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_staticVisible = MakeHeader(this, _("Visible"));
    grid->Add(m_staticVisible, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_staticProtected = MakeHeader(this, _("Protected"));
    grid->Add(m_staticProtected, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    // The spacer fills the fifth cell, so the columns of controls start in the first column of the
    // next row.
    grid->AddSpacer(0);

    auto* names = new wxBoxSizer(wxVERTICAL);
    auto* active = new wxBoxSizer(wxVERTICAL);
    auto* visible = new wxBoxSizer(wxVERTICAL);
    auto* protect = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < LAYER_COUNT; ++i) {
        m_textName[i] = new wxTextCtrl(this, wxID_ANY);
        names->Add(m_textName[i], 1, wxALL | wxEXPAND, 2);
    }
    for (int i = 0; i < LAYER_COUNT; ++i) {
        m_radioActive[i] = new wxRadioButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                             i == 0 ? wxRB_GROUP : 0);
        active->Add(m_radioActive[i], 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    }
    for (int i = 0; i < LAYER_COUNT; ++i) {
        m_checkVisible[i] = new wxCheckBox(this, wxID_ANY, wxEmptyString);
        visible->Add(m_checkVisible[i], 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    }
    for (int i = 0; i < LAYER_COUNT; ++i) {
        m_checkProtected[i] = new wxCheckBox(this, wxID_ANY, wxEmptyString);
        protect->Add(m_checkProtected[i], 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    }
    // Every item has proportion 1 and each column expands to the row's height. The items of a
    // column therefore share that height equally, and the check boxes line up with the taller name
    // fields.
    grid->Add(names, 1, wxEXPAND, 5);
    grid->Add(active, 1, wxEXPAND, 5);
    grid->Add(visible, 1, wxEXPAND, 5);
    grid->Add(protect, 1, wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_buttonOk = new wxButton(this, wxID_OK, _("Ok"));
    buttons->Add(m_buttonOk, 0, wxALL, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(m_buttonCancel, 0, wxALL, 5);
    grid->Add(buttons, 0, wxALIGN_BOTTOM, 5);
    EndDialogLayout(this, grid);
}

BDialogLayers::~BDialogLayers() = default;
