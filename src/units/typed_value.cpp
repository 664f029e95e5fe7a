/*
 * Turns a typed value into display text inside a fixed 255-character working buffer.
 * FormatTypedValue reads the value's bytes according to the kind in the type code's high byte.
 * Doubles go to the feet-and-inch builder for styles 30 and 31 and to the fixed-decimal builder
 * otherwise; dates and times go to their own formatters. The buffer is then copied into the
 * caller's array or returned as a wxString. SplitInches does the rounding to 64ths that the
 * feet-and-inch text rests on, and appends past the buffer's capacity are dropped.
 */
#include "units/typed_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cwctype>

#include "base/preferences.h"
#include "units/dates.h"
#include "units/wide_text.h"

namespace {
constexpr unsigned WorkingChars = 255;
using TWorkingText = TWideText<WorkingChars>;

// 18.5 inches gives 1'-6 1/2" under VS_FEET_INCHES and 18 1/2" under VS_INCHES, while 0.25 gives
// 1/4" alone. Padding stops at the smaller of width and maxChars, so it never pads past the
// caller's cut.
void BuildFeetInches(TWorkingText& text, double x, TValueStyle style, unsigned width, unsigned maxChars)
{
    int feet = 0, inches = 0, numerator = 0, denominator = 1;
    SplitInches(x, &feet, &inches, &numerator, &denominator);
    if ((style & 0xff) == VS_INCHES) {
        inches += feet * 12;
        feet = 0;
    }
    if (x >= 0 && (style & VF_PLUS_SIGN)) text.Append(L'+');
    // The sign comes from x, not from the rounded parts, so -0.001 rounds to nothing yet still
    // gives -0".
    if (x < 0) text.Append(L'-');
    if (feet != 0) {
        text.AppendInt(feet);
        text.Append(L'\'');
        if (inches != 0 || numerator != 0) text.Append(L'-');
    }
    if (inches != 0) {
        text.AppendInt(inches);
        text.Append(numerator != 0 ? L' ' : L'"');
    }
    if (numerator != 0) {
        text.AppendInt(numerator);
        text.Append(L'/');
        text.AppendInt(denominator);
        text.Append(L'"');
    }
    if (feet == 0 && inches == 0 && numerator == 0) text.Append(L"0\"");
    width = std::min(width, maxChars);
    while (text.Length() < width)
        text.Append(L' ');
}

// "%*.*f" / "%+*.*f" in the C locale, then the first '.' becomes the decimal separator.
void BuildDecimal(TWorkingText& text, double x, TValueStyle style, int formatWord)
{
    // MakeFormatWord(2, 8) is 2050: two decimals and width 8. So 3.14159 becomes four blanks and
    // 3.14, and its point is then swapped for the preference's separator.
    const int decimals = formatWord & 0xff;
    const unsigned width =
        std::min<unsigned>(formatWord > 0 ? static_cast<unsigned>(formatWord) >> 8 : 0, WorkingChars);
    // Large enough for any double in fixed notation with 255 decimals.
    char digits[700];
    size_t count = 0;
    if (std::isfinite(x)) {
        const auto result =
            std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, decimals);
        // A failed conversion leaves count at 0 and the number empty; with VF_PLUS_SIGN that text
        // is a lone '+'.
        count = result.ec == std::errc() ? static_cast<size_t>(result.ptr - digits) : 0;
    } else {
        const char* name = std::isnan(x) ? (std::signbit(x) ? "-nan" : "nan") : (x < 0 ? "-inf" : "inf");
        count = strlen(name);
        memcpy(digits, name, count);
    }
    // The '+' is added only when the digits do not already start with '-', so it never doubles a
    // sign.
    const bool plus = (style & VF_PLUS_SIGN) && (count == 0 || digits[0] != '-');
    const size_t length = count + (plus ? 1 : 0);
    for (size_t i = length; i < width; ++i)
        text.Append(L' ');
    if (plus) text.Append(L'+');
    text.AppendAscii(digits, count);
    text.ReplaceFirst(L'.', PrefDecimalSeparator);
}

void BuildTypedValue(TWorkingText& text, const void* value, TValueType type, TValueStyle style,
                     int formatWord, int maxChars)
{
    switch (KindOfValueType(type)) {
    case VK_DOUBLE: {
        double x = 0;
        // memcpy reads the value's bytes without needing value to be aligned for a double.
        memcpy(&x, value, sizeof x);
        // Both 0 and -0 compare equal to zero, so either one leaves the text empty.
        if ((style & VF_BLANK_IF_ZERO) && x == 0) return;
        if ((style & 0xff) == VS_FEET_INCHES || (style & 0xff) == VS_INCHES) {
            const unsigned width = formatWord > 0 ? static_cast<unsigned>(formatWord) >> 8 : 0;
            // A maxChars of 0 or less gives an empty text on this path. The decimal path ignores
            // maxChars and is cut only by the caller's copy.
            const unsigned limit = maxChars > 0 ? std::min<unsigned>(maxChars, WorkingChars) : 0;
            if (limit == 0) return;
            BuildFeetInches(text, x, style, width, limit);
            // The feet-and-inch text is cut to the caller's size before it is copied.
            if (text.Length() > limit) {
                TWorkingText cut;
                cut.Append(text.Text(), limit);
                text = cut;
            }
        } else {
            BuildDecimal(text, x, style, formatWord);
        }
        break;
    }
    case VK_DATE: {
        int32_t jdn = 0;
        memcpy(&jdn, value, sizeof jdn);
        wxString date;
        FormatDate(jdn, date, style);
        text.Append(date);
        break;
    }
    case VK_HEURE: {
        int32_t seconds = 0;
        memcpy(&seconds, value, sizeof seconds);
        wchar_t time[32];
        FormatTime(seconds, time, style, 31);
        text.Append(time);
        break;
    }
    // Kinds without a case append nothing and give an empty text.
    default:
        break;
    }
}
} // namespace

int FormatTypedValue(const void* value, wchar_t* out, TValueType type, TValueStyle style, int formatWord,
                     int maxChars)
{
    if (!value) return 0;
    TWorkingText text;
    BuildTypedValue(text, value, type, style, formatWord, maxChars);
    if (out) CopyWideString(out, text.Text(), maxChars);
    // This is the length of the whole built text, so a result above maxChars shows the copy was
    // cut. A feet-and-inch text has already been cut to maxChars.
    return static_cast<int>(text.Length());
}

wxString FormatTypedValue(const void* value, TValueType type, TValueStyle style, int formatWord)
{
    if (!value) return wxString();
    TWorkingText text;
    // Passing the full capacity lets the feet-and-inch path keep its whole text here.
    BuildTypedValue(text, value, type, style, formatWord, static_cast<int>(WorkingChars));
    return text.ToString();
}

// Adding 1/128 before flooring rounds to the nearest 64th, halves up. For 18.5 that gives 1184
// 64ths: 1 foot (768), 6 inches (384) and 32/64, which halving reduces to 1/2. The sign is
// dropped, and the halving loop ends because num lies between 1 and 63.
void SplitInches(double x, int* feet, int* wholeInches, int* numerator, int* denominator)
{
    // 64ths of an inch, halves rounded up; lengths beyond 32 bits of 64ths are held at the limit.
    const double sixtyFourths = std::floor((std::fabs(x) + 1.0 / 128) * 64);
    long long n = 0;
    if (sixtyFourths >= 2147483647.0)
        n = 2147483647LL;
    else if (sixtyFourths > 0)
        n = static_cast<long long>(sixtyFourths);
    const int f = static_cast<int>(n / 768);
    n %= 768;
    const int i = static_cast<int>(n / 64);
    n %= 64;
    int num = static_cast<int>(n), den = 64;
    if (num == 0) {
        den = 1;
    } else {
        while (num % 2 == 0) {
            num /= 2;
            den /= 2;
        }
    }
    if (feet) *feet = f;
    if (wholeInches) *wholeInches = i;
    if (numerator) *numerator = num;
    if (denominator) *denominator = den;
}

bool FormatFeetInches(wchar_t* out, double inches, TValueStyle style, unsigned width, unsigned maxChars)
{
    if (!out || maxChars == 0) return false;
    // Capacities above the working buffer's 255 are lowered to it before building.
    maxChars = std::min(maxChars, WorkingChars);
    TWorkingText text;
    BuildFeetInches(text, inches, style, width, maxChars);
    CopyWideString(out, text.Text(), static_cast<int>(maxChars));
    return true;
}

wxString FormatFeetInches(double inches, TValueStyle style, unsigned width)
{
    TWorkingText text;
    BuildFeetInches(text, inches, style, width, WorkingChars);
    return text.ToString();
}

void CopyWideString(wchar_t* out, const wchar_t* src, int n)
{
    if (!out) return;
    int i = 0;
    if (src)
        for (; i < n && src[i]; ++i)
            out[i] = src[i];
    // Writes at most n + 1 characters, counting the terminator.
    out[i] = 0;
}

bool IsWideSpace(wchar_t c)
{
    // Classification follows the C library under the current locale.
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}
