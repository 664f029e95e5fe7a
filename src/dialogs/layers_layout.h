// Layout of the "Layers" dialog: for each of the eight layers its name, whether it is the active one,
// and whether it is visible and protected.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/layer.h"

class BDialogLayers : public wxDialog
{
public:
    BDialogLayers(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogLayers() override;

protected:
    wxStaticText* m_staticName = nullptr;
    wxStaticText* m_staticActive = nullptr;
    wxStaticText* m_staticVisible = nullptr;
    wxStaticText* m_staticProtected = nullptr;
    wxTextCtrl* m_textName[LAYER_COUNT] = {};
    wxRadioButton* m_radioActive[LAYER_COUNT] = {};
    wxCheckBox* m_checkVisible[LAYER_COUNT] = {};
    wxCheckBox* m_checkProtected[LAYER_COUNT] = {};
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
};
