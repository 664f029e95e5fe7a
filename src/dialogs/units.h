// The "Units" dialog: the unit system of a canvas's page, chosen from the presets or typed in; on OK
// the page is rescaled to a new resolution and takes the chosen resolution, ratio, decimals, unit type
// and, when asked, grid and snap steps. The objects keep their pixel coordinates.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include "dialogs/units_layout.h"
#include "units/unit.h"

class TPage;

class TDialogUnites : public BDialogUnites
{
public:
    // The canvas (a TClient) is the parent and gives the page; without one the dialog is not run.
    explicit TDialogUnites(wxWindow* canvas);
    ~TDialogUnites() override;

    // True when the user accepted and the page was changed.
    bool Run();

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnUnitRadio(wxCommandEvent& event) override;
    void OnCustomValueChange(wxCommandEvent& event) override;

private:
    void SelectUnitRadio(wxRadioButton* button);
    void UpdateResults();
    wxRadioButton* GetSelectedRadio() const;
    const TUnite* GetSelectedUnite() const;
    void ReadCustomFields(wxWindow* control, bool colourise);
    void WriteCustomFields();

    int m_initState = 0;   // 0 unusable, 1 built, 2 running
    int m_presetIndex = 0; // -1: "Custom"
    TPage* m_page = nullptr;
    TUnites m_unites;
    wxRadioButton* m_presetRadios[UNIT_PRESET_COUNT] = {};
    TUnite m_customUnit;
    wxString m_dpiValue;
    wxString m_scaleValue;
    wxString m_decimalsValue;
    wxColour m_errorColour;
    wxString m_decimalSeparator;
    int m_unitType = 0;
};
