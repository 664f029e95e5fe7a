// Layout of the "Options" dialog: display language, units system, separators and three switches.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

// The Options dialog's controls, built by the constructor; every pointer stays null until then. A
// derived dialog sets and reads them directly.
class BDialogOptions : public wxDialog
{
public:
    BDialogOptions(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogOptions() override;

protected:
    // The label pointers are kept although only the choices carry values.
    wxStaticText* m_staticLanguage = nullptr;
    wxChoice* m_choiceLanguage = nullptr;
    wxStaticText* m_staticUnitSystem = nullptr;
    wxChoice* m_choiceUnitSystem = nullptr;
    wxStaticText* m_staticDecimalSeparator = nullptr;
    wxChoice* m_choiceDecimalSeparator = nullptr;
    wxStaticText* m_staticDateSeparator = nullptr;
    wxChoice* m_choiceDateSeparator = nullptr;
    wxStaticLine* m_lineVertical = nullptr;
    wxCheckBox* m_checkConfirmClose = nullptr;
    wxCheckBox* m_checkAutoUpdate = nullptr;
    wxCheckBox* m_checkRepeatAdd = nullptr;
    wxStaticLine* m_lineHorizontal = nullptr;
    // A sizer, not a window: it belongs to the column sizer it is added to, and not to the
    // dialog's children.
    wxStdDialogButtonSizer* m_buttons = nullptr;
};
