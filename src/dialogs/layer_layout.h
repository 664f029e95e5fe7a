// Layout of the "Layer" dialog for one object: eight check boxes, one per layer of the page.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

class BDialog1Layer : public wxDialog
{
public:
    static constexpr int kLayerCount = 8;

    BDialog1Layer(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialog1Layer() override;

protected:
    wxStaticBoxSizer* m_sizerLayer = nullptr;
    wxCheckBox* m_checkLayer[kLayerCount] = {};
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
};
