// Layouts of the three number entry dialogs: one length, a pair of coordinates, a width and
// height. Each is a column of label and text rows above the OK and Cancel buttons.
#pragma once

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Layout for one length: a single label and text row above the OK and Cancel buttons.
class BDialogScaledVal : public wxDialog
{
public:
    BDialogScaledVal(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogScaledVal() override;

protected:
    // Kept so the derived dialog can replace the "Value :" caption with its own label.
    wxStaticText* m_staticValue = nullptr;
    wxTextCtrl* m_textValue = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    // The field's text, bound through its validator. It is set before ShowModal and holds the
    // typed text after OK.
    wxString m_value;
};

// Layout for a pair of coordinates: an X row above a Y row, each with a caption the derived dialog
// relabels.
class BDialogScaledXY : public wxDialog
{
public:
    BDialogScaledXY(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogScaledXY() override;

protected:
    wxStaticText* m_staticX = nullptr;
    wxTextCtrl* m_textX = nullptr;
    wxStaticText* m_staticY = nullptr;
    wxTextCtrl* m_textY = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    // The texts of the X and Y fields, bound through their validators and parsed by the derived
    // dialog after OK.
    wxString m_valueX;
    wxString m_valueY;
};

// Layout for a width and height, each field limited to 8 characters.
class BDialogSizeInt : public wxDialog
{
public:
    BDialogSizeInt(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogSizeInt() override;

protected:
    wxStaticText* m_staticWidth = nullptr;
    wxTextCtrl* m_textWidth = nullptr;
    wxStaticText* m_staticHeight = nullptr;
    wxTextCtrl* m_textHeight = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    // The texts of the width and height fields, which the derived dialog reads as whole numbers
    // after OK.
    wxString m_valueWidth;
    wxString m_valueHeight;
};
