// Layouts of the small choice dialogs: how an image fits its picture, how a circle is drawn, how
// the lines of a text are aligned. Each is radio boxes bound to their value members, and Ok and
// Cancel.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

class BDialogModeDim : public wxDialog
{
public:
    BDialogModeDim(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogModeDim() override;

protected:
    wxRadioBox* m_radioMode = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    int m_mode = 0;
};

class BDialogFormatCercle : public wxDialog
{
public:
    BDialogFormatCercle(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogFormatCercle() override;

protected:
    wxRadioBox* m_radioFormat = nullptr;
    wxRadioBox* m_radioType = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    int m_format = 0;
    int m_type = 0;
};

class BDialogTextAlign : public wxDialog
{
public:
    BDialogTextAlign(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogTextAlign() override;

protected:
    wxRadioBox* m_radioAlignment = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    int alignmentValue = 0;
};
