// Layout of the "Select Printer / Paper" dialog: the printer, its paper, the orientation, and a
// button for the printer's own settings.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

class BDialogPrinterPaper : public wxDialog
{
public:
    // The defaults allow construction from a parent alone; the derived dialog passes its own title
    // and size.
    BDialogPrinterPaper(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogPrinterPaper() override;

protected:
    // Each base handler skips the event, so it goes on to the toolkit's default handling when it
    // is not overridden.
    virtual void OnPrinterChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreferencesClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPaperChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOrientationRadioBox(wxCommandEvent& event) { event.Skip(); }

    // These are set by the constructor. The windows belong to the dialog's window tree, which
    // destroys them, so they are not deleted here.
    wxChoice* m_choicePrinter = nullptr;
    wxButton* m_buttonPreferences = nullptr;
    wxChoice* m_choicePaper = nullptr;
    wxRadioBox* m_radioOrientation = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
};
