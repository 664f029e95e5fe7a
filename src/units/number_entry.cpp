/*
 * Turns a dialog field's text into a double, long long or int, and turns a double into plain text
 * for messages. Each reader trims the text through TrimEntry and steps past one leading plus,
 * which std::from_chars does not take. It keeps the value only when that call used every byte
 * left. The int reader range-checks the result of the long long one, and no reader writes to value
 * unless it returns Read.
 */
#include "units/number_entry.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "base/preferences.h"

namespace {

// The text without the blanks around it, as UTF-8, and where its number begins: past a plus sign,
// which the number readers do not take (a sign after it is no number).
struct Trimmed
{
    std::string bytes;
    size_t start = 0;
};

// Returns false for a text that is blank once trimmed; otherwise start is 1 when the text begins
// with '+' and 0 if not.
bool TrimEntry(const wxString& text, Trimmed& out)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    out.bytes = trimmed.utf8_string();
    if (out.bytes.empty()) return false;
    if (out.bytes[0] == '+') out.start = 1;
    return true;
}

bool HasOnly(const std::string& bytes, size_t start, const char* allowed)
{
    return start < bytes.size() && bytes.find_first_not_of(allowed, start) == std::string::npos;
}

} // namespace

TNumberEntry ReadNumberEntry(const wxString& text, double& value)
{
    wxString written = text;
    if (PrefDecimalSeparator != L'.') written.Replace(wxString(PrefDecimalSeparator), ".");
    Trimmed t;
    if (!TrimEntry(written, t)) return TNumberEntry::Empty;
    // The reader would also take "inf" and "nan": a typed number is made of these only.
    if (!HasOnly(t.bytes, t.start, "0123456789.eE+-") || t.bytes[t.start] == '+')
        return TNumberEntry::NotANumber;
    const char* begin = t.bytes.data() + t.start;
    const char* end = t.bytes.data() + t.bytes.size();
    // A minus after the skipped plus, as in "+-3", is refused here because from_chars would read
    // it as the number's sign.
    if (t.start > 0 && *begin == '-') return TNumberEntry::NotANumber;
    double read = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, read, std::chars_format::general);
    // A text read only in part, such as "1e" or "1-2", stops before end and is no number.
    if (result.ec == std::errc::invalid_argument || result.ptr != end) return TNumberEntry::NotANumber;
    // A range error from from_chars, or a result that is not finite, is OutOfRange rather than
    // NotANumber.
    if (result.ec != std::errc() || !std::isfinite(read)) return TNumberEntry::OutOfRange;
    value = read;
    return TNumberEntry::Read;
}

TNumberEntry ReadWholeNumberEntry(const wxString& text, long long& value)
{
    Trimmed t;
    if (!TrimEntry(text, t)) return TNumberEntry::Empty;
    const char* begin = t.bytes.data() + t.start;
    const char* end = t.bytes.data() + t.bytes.size();
    if (t.start > 0 && *begin == '-') return TNumberEntry::NotANumber;
    long long read = 0;
    const std::from_chars_result result = std::from_chars(begin, end, read, 10);
    // A decimal text such as "2.5" stops at the point, so it is NotANumber here rather than cut to
    // 2.
    if (result.ec == std::errc::invalid_argument || result.ptr != end) return TNumberEntry::NotANumber;
    if (result.ec != std::errc()) return TNumberEntry::OutOfRange;
    value = read;
    return TNumberEntry::Read;
}

TNumberEntry ReadWholeNumberEntry(const wxString& text, int& value)
{
    long long read = 0;
    const TNumberEntry entry = ReadWholeNumberEntry(text, read);
    if (entry != TNumberEntry::Read) return entry;
    // The range is checked on the long long, so "3000000000" gives OutOfRange instead of a wrapped
    // int, and value stays untouched.
    if (read < INT_MIN || read > INT_MAX) return TNumberEntry::OutOfRange;
    value = static_cast<int>(read);
    return TNumberEntry::Read;
}

wxString FormatPlainNumber(double value, int decimals)
{
    // Fixed notation in C digits, whatever the process's numeric locale; 1e308 takes 309 digits.
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                       std::chars_format::fixed, std::clamp(decimals, 0, 15));
    if (written.ec != std::errc()) return wxString();
    std::string text(buffer, written.ptr);
    // Trailing zeros come off only after a point: 2.500 becomes 2.5 and 3.00 becomes 3, while 500
    // keeps its zeros.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value rounded away, such as -0.0001 with 2 decimals, goes from "-0.00" to
    // "-0" above and is shown as 0.
    if (text == "-0") text = "0";
    return wxString::FromUTF8(text);
}
