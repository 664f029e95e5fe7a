// Layout of the "Line Properties" dialog: dash style, width, end style and join
// style of a pen.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Layout base for TDialogChoosePen, which reads and writes these protected controls directly. Each
// pointer is null until the constructor creates its control.
class BDialogChoosePen : public wxDialog
{
public:
    BDialogChoosePen(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~BDialogChoosePen() override;

protected:
    wxRadioBox* m_radioLineStyle = nullptr;
    // Its static box is the parent of the width text and the unit label.
    wxStaticBoxSizer* m_sizerWidth = nullptr;
    wxTextCtrl* m_textWidth = nullptr;
    // TDialogChoosePen relabels this with the page's scale when the dialog's parent is a canvas.
    wxStaticText* m_staticUnit = nullptr;
    wxButton* m_buttonOk = nullptr;
    wxButton* m_buttonCancel = nullptr;
    wxRadioBox* m_radioEndStyle = nullptr;
    wxRadioBox* m_radioJoinStyle = nullptr;
};
