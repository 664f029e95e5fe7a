// Layout of the default objects parameters dialog: a sample panel in a framed group beside the
// buttons for the defaults of ordinary objects and of dimensions, then OK and Cancel.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>

// Only creates the default-data dialog's controls. Its handlers skip their events, and the
// behaviour belongs to a derived class.
class BDialogDefaultData : public wxDialog
{
public:
    BDialogDefaultData(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogDefaultData() override;

    // Set by the constructor, so it is non-null for any constructed dialog.
    wxPanel* GetSamplePanel() const { return m_sample; }

protected:
    // Overridden by the behaviour class. Here they only skip, so an event nobody overrides goes on
    // being processed.
    virtual void OnSamplePaint(wxPaintEvent& event) { event.Skip(); }
    virtual void OnColorClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBackgroundColorClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLineTypeClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFontClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTextColorClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDimLineTypeClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDimLineColorClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDimFontClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDimFontColorClick(wxCommandEvent& event) { event.Skip(); }

    // These windows are children of the dialog (the sample of its static box), so the toolkit
    // destroys them with it. The pointers are only for access.
    wxPanel* m_sample = nullptr;
    wxButton* m_buttonColor = nullptr;
    wxButton* m_buttonBackgroundColor = nullptr;
    wxButton* m_buttonLineType = nullptr;
    wxButton* m_buttonFont = nullptr;
    wxButton* m_buttonTextColor = nullptr;
    wxButton* m_buttonDimLineType = nullptr;
    wxButton* m_buttonDimLineColor = nullptr;
    wxButton* m_buttonDimFont = nullptr;
    wxButton* m_buttonDimFontColor = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
};
