// The validator of the dialogs' whole-number fields: a number validator with the style of whole
// numbers and a range, refusing empty, malformed and out-of-range entries (however large) with one
// clear message. It may be bound to a string or, when the dialog moves the text itself, to none.
#pragma once

#include "dialogs/number_validator.h"

class TWholeNumberValidator : public wxNumberValidator
{
public:
    TWholeNumberValidator(int min, int max, wxString* value = nullptr);
    TWholeNumberValidator(const TWholeNumberValidator& other) = default;

    wxObject* Clone() const override { return new TWholeNumberValidator(*this); }
    // A refused entry keeps the keys, its whole text selected: the next number typed replaces it.
    bool Validate(wxWindow* parent) override;
    // Without a bound string the dialog moves the text itself: nothing to transfer.
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // The value of the text when it is a decimal whole number within the range.
    static bool ParseInRange(const wxString& text, int min, int max, int& value);

protected:
    wxString ConflictMessage() const override;
    // Digits, and the minus sign where the range goes below zero.
    bool AcceptsChar(wxUniChar c) const override;

private:
    int m_minValue;
    int m_maxValue;
};
