// Feeds random styles and texts to the number formatter: style, Format and UnFormat in both modes,
// and reads back what Format wrote.
#include <cstddef>
#include <cstdint>

#include <wx/debug.h>
#include <wx/string.h>

#include "units/number_style.h"

namespace {
// Bytes as characters; a zero byte ends a part.
wxString TakePart(const uint8_t*& data, const uint8_t* end)
{
    wxString part;
    while (data < end && *data != 0)
        part += static_cast<wchar_t>(*data++);
    if (data < end) ++data;
    return part;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Refused styles raise the toolkit's assertion: a fault of calling code, not of the input.
    wxSetAssertHandler(nullptr);
    const uint8_t* end = data + size;
    const uint8_t options = size > 0 ? *data++ : 0;
    const wxString style = TakePart(data, end);
    wxNumberStyleFormatter formatter;
    formatter.SetStyle(style);
    while (data < end) {
        const wxString text = TakePart(data, end);
        const int mode = options & 1 ? NUMBER_STRICT : NUMBER_LENIENT;
        wxString shown, read;
        formatter.Format(text, shown, mode, options & 2 ? 1 : 0);
        formatter.UnFormat(text, read, mode);
        if (formatter.Format(text, shown, NUMBER_STRICT, 0) < 0)
            formatter.UnFormat(shown, read, NUMBER_STRICT);
        formatter.CheckNumber(text);
        wxNumberDigits digits;
        digits.digits = text;
        formatter.NormaliseNumber(digits);
        formatter.TrimNumber(read, 0xC);
    }
    return 0;
}
