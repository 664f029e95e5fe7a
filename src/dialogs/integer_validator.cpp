/*
 * A text entry passes only when its trimmed text parses in base 10 to a value within the bounds.
 * Otherwise the user is told the range and the field gets the focus back.
 */
#include "dialogs/integer_validator.h"

#include <wx/msgdlg.h>
#include <wx/textentry.h>
#include <wx/window.h>

TRangeIntegerValidator::TRangeIntegerValidator(int min, int max) : m_min(min), m_max(max)
{
    SetRange(min, max);
}

bool TRangeIntegerValidator::ParseInRange(const wxString& text, int min, int max, int& value)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    long parsed = 0;
    if (trimmed.empty() || !trimmed.ToLong(&parsed, 10) || parsed < min || parsed > max) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool TRangeIntegerValidator::Validate(wxWindow* parent)
{
    wxWindow* control = GetWindow();
    // A missing or disabled control, and one that is not a text entry, always passes.
    if (!control || !control->IsEnabled()) return true;
    const wxTextEntry* entry = dynamic_cast<const wxTextEntry*>(control);
    int value = 0;
    if (!entry || ParseInRange(entry->GetValue(), m_min, m_max, value)) return true;
    wxMessageBox(wxString::Format(_("Please enter a whole number from %d to %d."), m_min, m_max),
                 _("Validation conflict"), wxOK | wxICON_EXCLAMATION, parent);
    control->SetFocus();
    return false;
}
