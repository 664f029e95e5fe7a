// An integer text validator that also refuses, when the dialog is accepted, an empty,
// malformed or out-of-range value (the toolkit's own only filters typed characters).
#pragma once

#include <wx/valnum.h>

class TRangeIntegerValidator : public wxIntegerValidator<int>
{
public:
    TRangeIntegerValidator(int min, int max);
    TRangeIntegerValidator(const TRangeIntegerValidator& other) = default;

    wxObject* Clone() const override { return new TRangeIntegerValidator(*this); }
    // Shows why the value is refused and puts the focus on the control.
    bool Validate(wxWindow* parent) override;

    // The value of the text when it is a decimal integer within the range.
    static bool ParseInRange(const wxString& text, int min, int max, int& value);

private:
    int m_min;
    int m_max;
};
