// Layout of the "Get Angle" dialog: one whole angle in degrees.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Base layout for a derived angle dialog; every control pointer starts as nullptr and stays so
// until the constructor has built that control.
class BDialogAngle : public wxDialog
{
public:
    BDialogAngle(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
    // Virtual through wxDialog, so deleting the dialog through a wxDialog pointer also runs this
    // destructor.
    ~BDialogAngle() override;

protected:
    wxStaticText* m_staticAngle = nullptr;
    wxTextCtrl* m_textAngle = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    wxString m_angleText;
};
