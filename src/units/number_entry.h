// Numbers typed into the fields of the dialogs. A field takes its text whole: a number written with
// the point or with the decimal separator of the preferences (the one the program writes its numbers
// with), blanks around it left out. A text that is not a number from end to end is refused, never cut
// to the number it begins with.
#pragma once

#include <wx/string.h>

enum class TNumberEntry
{
    Empty,      // nothing but blanks
    Read,       // the value was read
    NotANumber, // letters, a second separator, a lone sign or point...
    OutOfRange  // a number beyond the value's type
};

// A decimal number, with an optional sign and exponent: "2,5" (with the separator ','), "2.5", "1e2".
TNumberEntry ReadNumberEntry(const wxString& text, double& value);
// A whole number in decimal digits with an optional sign.
TNumberEntry ReadWholeNumberEntry(const wxString& text, long long& value);
// The same within int; value is written only when Read.
TNumberEntry ReadWholeNumberEntry(const wxString& text, int& value);

// A number as messages write it: digits in full (no exponent), the point as decimal mark, at most
// `decimals` decimals and none that end in zero: 500000000, -0.25.
wxString FormatPlainNumber(double value, int decimals);
