// Layout of the "Enter Text" dialog: one large multi-line field with word wrap.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class BDialogTexte : public wxDialog
{
public:
    BDialogTexte(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogTexte() override;

protected:
    wxTextCtrl* m_text = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    wxString textValue;
};
