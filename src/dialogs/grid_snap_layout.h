// Layout of the "Grid and Snap" dialog: whether the grid is shown and its step, whether points snap
// and the snap step.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class BDialogGridSnap : public wxDialog
{
public:
    BDialogGridSnap(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogGridSnap() override;

protected:
    wxCheckBox* m_checkGrid = nullptr;
    wxStaticText* m_staticGridWidth = nullptr;
    wxTextCtrl* m_textGridWidth = nullptr;
    wxStaticText* m_staticGridHeight = nullptr;
    wxTextCtrl* m_textGridHeight = nullptr;
    wxCheckBox* m_checkSnap = nullptr;
    wxStaticText* m_staticSnapWidth = nullptr;
    wxTextCtrl* m_textSnapWidth = nullptr;
    wxStaticText* m_staticSnapHeight = nullptr;
    wxTextCtrl* m_textSnapHeight = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;

    wxString m_gridWidth;
    wxString m_gridHeight;
    wxString m_snapWidth;
    wxString m_snapHeight;
};
