// Layout of the text display dialog: a list of lines in a large field, "Copy to clipboard" and OK.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class BDialogTexteDisplay : public wxDialog
{
public:
    BDialogTexteDisplay(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogTexteDisplay() override;

protected:
    virtual void OnCopyClick(wxCommandEvent& event) { event.Skip(); }

    wxTextCtrl* m_text = nullptr;
    wxButton* m_buttonCopy = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
};
