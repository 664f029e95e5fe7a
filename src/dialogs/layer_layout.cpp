#include "dialogs/layer_layout.h"

#include <wx/statbox.h>

#include "dialogs/dialog_layout.h"

BDialog1Layer::BDialog1Layer(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    BeginDialogLayout(this);
    wxFlexGridSizer* row = MakeFlexGrid(2);
    m_sizerLayer = new wxStaticBoxSizer(wxVERTICAL, this, _("Layer"));
    m_sizerLayer->SetMinSize(wxSize(200, -1));
    // The boxes are the dialog's own, beside the group's frame: inside the frame GTK puts them below its
    // title, which the sizer does not count, and the last one runs out of the dialog.
    for (int i = 0; i < kLayerCount; ++i) {
        m_checkLayer[i] = new wxCheckBox(this, wxID_ANY, wxString::Format("%d", i + 1));
        m_sizerLayer->Add(m_checkLayer[i], 0, wxALL, 3);
    }
    row->Add(m_sizerLayer, 0, wxALL | wxEXPAND, 5);

    wxFlexGridSizer* buttons = MakeFlexGrid(1);
    m_buttonOk = new wxButton(this, wxID_OK, _("Ok"));
    m_buttonOk->SetDefault();
    buttons->Add(m_buttonOk, 0, wxALL | wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    m_buttonCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(m_buttonCancel, 0, wxALL | wxALIGN_RIGHT | wxALIGN_BOTTOM, 5);
    row->Add(buttons, 0, wxALL | wxALIGN_BOTTOM, 5);
    EndDialogLayout(this, row);
}

BDialog1Layer::~BDialog1Layer() = default;
