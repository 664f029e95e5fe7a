// Layout of the "Units" dialog: the preset unit systems in two columns ("True Size" and "Scaled"),
// the custom values, what the page measures in the chosen system, and the grid-and-snap check box.
// The 18 radio buttons form one group (a lone radio button of the toolkit cannot be unchecked), so
// checking one unchecks the others.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "units/unit.h"

class BDialogUnites : public wxDialog
{
public:
    BDialogUnites(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogUnites() override;

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event) { event.Skip(); }
    virtual void OnUnitRadio(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCustomValueChange(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* m_staticTrueSize = nullptr;
    wxRadioButton* m_radioPreset[UNIT_PRESET_COUNT] = {};
    wxStaticText* m_staticScaled = nullptr;
    wxRadioButton* m_radioCustom = nullptr;
    wxTextCtrl* m_textDpi = nullptr;
    wxTextCtrl* m_textScale = nullptr;
    wxTextCtrl* m_textDecimals = nullptr;
    wxChoice* m_choiceUnits = nullptr;
    wxTextCtrl* m_textResultScale = nullptr;
    wxTextCtrl* m_textResultPaper = nullptr;
    wxTextCtrl* m_textResolution = nullptr;
    wxCheckBox* m_checkGridSnap = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
};
