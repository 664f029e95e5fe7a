/*
 * Checks a dialog's whole-number field by giving the base number validator a range, the characters
 * that may be typed and a range message, and by sending a refused entry back to its field.
 * ParseInRange does the same range check on a text by itself, with no validator.
 */
#include "dialogs/whole_number_validator.h"

#include <wx/intl.h>

#include "dialogs/input_refusal.h"
#include "units/number_entry.h"

// The style depends on whether the range reaches below zero, the same test AcceptsChar makes for
// the minus sign.
TWholeNumberValidator::TWholeNumberValidator(int min, int max, wxString* value)
    : wxNumberValidator(min < 0 ? "-[#]" : "[#]", 1, value), m_minValue(min), m_maxValue(max)
{
    // An empty field is refused rather than passed.
    SetAllowEmpty(false, "0");
    SetMin(wxString::Format("%d", min), false);
    SetMax(wxString::Format("%d", max), false);
}

bool TWholeNumberValidator::Validate(wxWindow* parent)
{
    // Only a refusal sends the entry back to its field.
    if (wxNumberValidator::Validate(parent)) return true;
    ReturnToField(GetWindow());
    return false;
}

bool TWholeNumberValidator::TransferToWindow()
{
    return GetVariable() ? wxNumberValidator::TransferToWindow() : true;
}

bool TWholeNumberValidator::TransferFromWindow()
{
    return GetVariable() ? wxNumberValidator::TransferFromWindow() : true;
}

wxString TWholeNumberValidator::ConflictMessage() const
{
    return wxString::Format(_("Please enter a whole number from %d to %d."), m_minValue, m_maxValue);
}

bool TWholeNumberValidator::AcceptsChar(wxUniChar c) const
{
    return (c >= '0' && c <= '9') || (c == '-' && m_minValue < 0);
}

bool TWholeNumberValidator::ParseInRange(const wxString& text, int min, int max, int& value)
{
    long long parsed = 0;
    // The text is parsed wide and then compared with the range, so a text beyond int is refused
    // rather than cut down. With max 100, "9999999999" fails the range test.
    if (ReadWholeNumberEntry(text, parsed) != TNumberEntry::Read || parsed < min || parsed > max)
        return false;
    value = static_cast<int>(parsed);
    return true;
}
