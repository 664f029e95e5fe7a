/*
 * Asks for a whole angle in a small modal dialog. Its text validator only lets through digits and
 * the minus sign. Run shows the dialog repeatedly and hands back a checked value or reports a
 * cancel.
 */
#include "dialogs/angle.h"

#include <wx/valtext.h>

#include "base/dialog_runners.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/input_refusal.h"
#include "dialogs/whole_number_validator.h"

TDialogAngle::TDialogAngle(wxWindow* parent)
    : BDialogAngle(parent, wxID_ANY, _("Get Angle"), wxDefaultPosition, wxSize(178, 101),
                   wxDEFAULT_DIALOG_STYLE)
{
    // The validator copies m_angleText into the field when the dialog is shown and back out when
    // it is accepted.
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST, &m_angleText);
    validator.SetCharIncludes("0123456789-");
    m_textAngle->SetValidator(validator);
    FitToContent(this);
}

TDialogAngle::~TDialogAngle() = default;

bool TDialogAngle::Run(int& angle)
{
    m_angleText = wxString::Format("%d", angle);
    for (;;) {
        if (ShowModal() != wxID_OK) return false;
        int typed = 0;
        if (TWholeNumberValidator::ParseInRange(m_angleText, kMinAngle, kMaxAngle, typed) &&
            m_angleText == m_angleText.Strip(wxString::both)) {
            angle = typed;
            return true;
        }
        // After the message, the loop shows the dialog again with the refused text still in it.
        RefuseEntry(m_textAngle, _("You must give an integer value between -359 and 359"));
    }
}

bool RunAngleDialog(wxWindow* parent, int& angle)
{
    TDialogAngle dialog(parent);
    return dialog.Run(angle);
}
