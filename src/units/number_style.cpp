/*
 * Lays numbers out by a picture style and reads such texts back into plain numbers. SetStyle has
 * TStyleReader parse the style into up to three sub-styles (positive, negative, zero), each a
 * picture with a code per position. PrepareSubStyle then finds each one's prefix, suffix and
 * running counts of required positions. Format picks a sub-style, rounds or renormalises in
 * PrepareNumber, and lays out the integer, decimal, exponent and suffix parts in turn. UnFormat
 * walks a Reading state through suffix, integer, decimal and exponent parts, judging each
 * character with WhatToDoWithThisChar. Both return -1 on success or a fault position, explained in
 * m_lastError.
 */
#include "units/number_style.h"

#include <algorithm>
#include <cstdlib>

#include <wx/debug.h>
#include <wx/intl.h>

// Positions outside the vector, including those at or past suffixStart, read as 0, so callers can
// ask about any picture position.
int wxNumberSubStyle::Mandatory(int i) const
{
    return i >= 0 && i < static_cast<int>(mandatory.size()) ? mandatory[i] : 0;
}

wxNumberStyleFormatter::wxNumberStyleFormatter()
{
    ResetSpecialChars();
}

void wxNumberStyleFormatter::ResetSpecialChars()
{
    m_zero = L'0';
    m_plus = L'+';
    m_minus = L'-';
    m_expUpper = L'E';
    m_expLower = L'e';
    m_point = L'.';
}

// ---------------------------------------------------------------------------------------------
// Styles

int wxNumberStyleFormatter::SetStyle(const wxString& style)
{
    // An empty style is refused with position 0, and the current style stays in place.
    if (style.empty()) {
        m_lastError = _("\nNo style");
        wxFAIL_MSG(m_lastError);
        return 0;
    }
    // Setting the same style again returns at once without reparsing, keeping the prepared
    // sub-styles and the previous m_lastError.
    if (style == m_style) return -1;
    m_lastError.clear();
    // The style is parsed into locals, so a faulty style leaves m_subStyles and m_style as they
    // were; they are copied over only on success.
    wxNumberSubStyle parsed[3];
    wxString error;
    const int position = ParseStyle(style.ToStdWstring(), parsed, error);
    if (position >= 0) {
        m_lastError = error;
        wxFAIL_MSG(m_lastError);
        return position;
    }
    for (int i = 0; i < 3; ++i) {
        m_subStyles[i] = parsed[i];
        // Sub-styles 2 and 3 are prepared only when given; an empty picture later tells Format and
        // UnFormat that the sub-style is absent.
        if (i == 0 || !m_subStyles[i].picture.empty()) PrepareSubStyle(m_subStyles[i]);
    }
    m_style = style;
    m_lastError.clear();
    return -1;
}

namespace {

// The reading of a style into its sub-styles, one picture character at a time: each step takes the
// character at the reading position, and those after it that belong to it, or says what is wrong.
class TStyleReader
{
public:
    TStyleReader(const std::wstring& style, wxNumberSubStyle (&parsed)[3])
        : m_style(style), m_length(static_cast<int>(style.size())), m_parsed(parsed)
    {
    }
    // -1 when the style is right, else the position of its fault and in error what it is.
    int Read(wxString& error);

private:
    bool Step(wchar_t c);
    bool SeparatorText(wchar_t c);
    bool Quoted();
    bool GroupStart();
    bool GroupEnd();
    bool SeparatorStart();
    bool Sign(wchar_t c);
    bool Exponent(wchar_t c);
    bool ShownDigit(wchar_t c);
    bool OptionalDigit();
    bool AnyDigits();
    bool NextSubStyle();
    bool Ended();

    bool Fail(const wxString& message)
    {
        m_error = message;
        return false;
    }
    wxNumberSubStyle& Current() { return m_parsed[m_which]; }
    void Add(wchar_t picture, int code)
    {
        Current().picture.push_back(picture);
        Current().codes.push_back(code);
    }
    // m_inDecimal stays set once the exponent letter is read, so this is what tells the decimal
    // part from the exponent part.
    bool InDecimalPart() const { return m_inDecimal && !m_inExponent; }
    // A part (integer, decimal or exponent) begins: the digits given in it start again.
    void PartStarts()
    {
        m_hashGiven = m_starGiven = false;
        m_digitSinceBoundary = false;
    }

    const std::wstring& m_style;
    const int m_length;
    wxNumberSubStyle (&m_parsed)[3];
    // m_at is the reading position. Steps that take more than one character (after '@', '.' or
    // 'b') advance it themselves, and the loop in Read adds one more.
    int m_at = 0;
    // Which sub-style is being filled: 0 is the positive one, 1 the negative one and 2 the one
    // Format uses for zero.
    int m_which = 0;
    wxString m_error;
    wchar_t m_delimiter = 0;
    bool m_inSeparator = false, m_inDecimal = false, m_inExponent = false;
    bool m_groupOpen = false, m_groupClosed = false;
    // m_hasDigit covers the whole sub-style. m_digitSinceBoundary covers only the time since the
    // last '[', ']', separator or exponent letter, which is what GroupEnd, NextSubStyle and Ended
    // check for a part that must not be empty.
    bool m_hasDigit = false, m_digitSinceBoundary = false;
    bool m_numberSign = false, m_exponentSign = false;
    bool m_hashGiven = false, m_starGiven = false;
};

int TStyleReader::Read(wxString& error)
{
    for (m_at = 0; m_at < m_length; ++m_at) {
        // The position is kept before Step, which may move m_at past the characters it takes, so a
        // fault is reported where its step began.
        const int at = m_at;
        if (!Step(m_style[m_at])) {
            error = m_error;
            return at;
        }
    }
    if (!Ended()) {
        error = m_error;
        // A fault found only at the end is reported one past the last character.
        return m_length;
    }
    return -1;
}

bool TStyleReader::Step(wchar_t c)
{
    // Inside the separator's text, every character belongs to it, special or not, until the
    // delimiter comes again.
    if (m_inSeparator) return SeparatorText(c);
    switch (c) {
    case L'@':
        return Quoted();
    case L'[':
        return GroupStart();
    case L']':
        return GroupEnd();
    case L'.':
        return SeparatorStart();
    case L'+':
    case L'-':
        return Sign(c);
    case L'E':
    case L'e':
    case L'S':
    case L's':
    case L'N':
    case L'n':
        return Exponent(c);
    case L'b':
    case L'0':
        return ShownDigit(c);
    case L'#':
        return OptionalDigit();
    case L'*':
        return AnyDigits();
    case L';':
        return NextSubStyle();
    // Any other character, the digits 1 to 9 among them, is shown as it is.
    default:
        Add(c, NP_LITERAL);
        return true;
    }
}

// The decimal separator's text, up to its closing delimiter.
bool TStyleReader::SeparatorText(wchar_t c)
{
    if (c == L';') return Fail(_("\nBad style: 'styles separator'"));
    if (c != m_delimiter) {
        Add(c, NP_DECIMAL_SEPARATOR);
        Current().decimalSeparator.push_back(c);
        return true;
    }
    // An empty separator text, as when the delimiter follows itself at once, is refused.
    if (Current().decimalSeparator.empty()) return Fail(_("\nBad style: decimal separator"));
    m_inSeparator = false;
    PartStarts();
    return true;
}

// '@' and the character shown as it is.
bool TStyleReader::Quoted()
{
    if (m_at + 1 >= m_length) return Fail(_("\nBad style: unexpected '@' at end"));
    Add(m_style[++m_at], NP_LITERAL);
    return true;
}

bool TStyleReader::GroupStart()
{
    if (m_hasDigit || m_groupOpen || m_groupClosed || m_inDecimal || m_inExponent)
        return Fail(_("\nBad style: 'group'"));
    // groupStart is the index the next picture character will get. Because a group is refused
    // after any digit, its digit positions are always the first ones of the sub-style.
    Current().groupStart = Current().Length();
    m_groupOpen = true;
    m_digitSinceBoundary = false;
    return true;
}

bool TStyleReader::GroupEnd()
{
    if (!m_groupOpen || m_groupClosed || m_inDecimal || m_inExponent || !m_digitSinceBoundary)
        return Fail(_("\nBad style: 'group'"));
    // groupEnd is one past the group's last character; ']' needs a digit since '[', so the group
    // repeats at least one digit position.
    Current().groupEnd = Current().Length();
    m_groupOpen = false;
    m_groupClosed = true;
    m_digitSinceBoundary = false;
    return true;
}

// '.' and the delimiter that the separator's text comes between.
bool TStyleReader::SeparatorStart()
{
    if (m_inDecimal || m_inExponent || m_groupOpen) return Fail(_("\nBad style: 'decimal separator'"));
    if (m_at + 1 >= m_length) return Fail(_("\nBad style: unexpected '.' at end"));
    // The character after '.' is only a delimiter and is never added to the picture: with #.|,|00
    // the separator text is ",".
    m_delimiter = m_style[++m_at];
    // decimalPosition is the index of the separator's first character in the picture.
    Current().decimalPosition = Current().Length();
    m_inDecimal = m_inSeparator = true;
    m_digitSinceBoundary = false;
    return true;
}

// The first sign of the exponent part is the exponent's; any other is the number's.
bool TStyleReader::Sign(wchar_t c)
{
    const bool always = c == L'+';
    // In 0.00E+00- the '+' is the exponent's sign and the final '-' is the number's sign, shown
    // after the exponent; a second number sign is refused.
    if (m_inExponent && !m_exponentSign) {
        Add(c, always ? NP_EXP_SIGN_ALWAYS : NP_EXP_SIGN_GIVEN);
        m_exponentSign = true;
        return true;
    }
    if (m_inExponent) {
        if (m_numberSign) return Fail(_("\nBad style: 'many signs'"));
    } else {
        if (m_groupOpen) return Fail(_("\nBad style: 'sign inside group'"));
        if (m_numberSign) return Fail(_("\nBad style: 'sign'"));
    }
    Add(c, always ? NP_SIGN_ALWAYS : NP_SIGN_NEGATIVE);
    m_numberSign = true;
    return true;
}

bool TStyleReader::Exponent(wchar_t c)
{
    // An exponent needs a digit before it. Because m_inExponent stays set until the next ';', a
    // sub-style can have only one.
    if (!m_hasDigit || m_inExponent || m_groupOpen) return Fail(_("\nBad style: 'exponential'"));
    const bool upper = c == L'E' || c == L'S' || c == L'N';
    Current().exponentPosition = Current().Length();
    // Whatever letter was written, the picture stores E or e; the letter only chooses the
    // notation.
    Add(upper ? L'E' : L'e', upper ? NP_EXPONENT_UPPER : NP_EXPONENT_LOWER);
    Current().notation = (c == L'E' || c == L'e')   ? NOTATION_PLAIN
                         : (c == L'S' || c == L's') ? NOTATION_SCIENTIFIC
                                                    : NOTATION_ENGINEERING;
    m_inExponent = true;
    PartStarts();
    return true;
}

// '0', or 'b' and the character shown for a missing digit.
bool TStyleReader::ShownDigit(wchar_t c)
{
    // 'b' takes the next character as its fill, so it cannot be the style's last character.
    if (c == L'b' && m_at + 1 >= m_length) return Fail(_("\nBad style: unexpected 'b' at end"));
    // In the decimal part, shown digits must come before any '#' or '*', so the required decimals
    // are always the leftmost ones.
    if (InDecimalPart() && (m_hashGiven || m_starGiven))
        return Fail(c == L'b' ? _("\nBad style: 'b' after '#' or '*' in decimal part")
                              : _("\nBad style: '0' after '#' or '*' in decimal part'"));
    if (c == L'b')
        Add(m_style[++m_at], NP_DIGIT_FILL);
    else
        Add(L'0', NP_DIGIT_ZERO);
    if (InDecimalPart()) {
        Current().mandatoryDecimal = true;
        // decimalDigitCount counts the decimal digit positions, and PrepareNumber rounds to that
        // many.
        ++Current().decimalDigitCount;
    } else if (m_inExponent) {
        Current().mandatoryExponent = true;
    }
    m_hasDigit = m_digitSinceBoundary = true;
    return true;
}

bool TStyleReader::OptionalDigit()
{
    if (InDecimalPart() && m_starGiven) return Fail(_("\nBad style: '#' after '*' in decimal part'"));
    Add(L'#', NP_DIGIT_OPTIONAL);
    if (InDecimalPart()) ++Current().decimalDigitCount;
    m_hasDigit = m_digitSinceBoundary = m_hashGiven = true;
    return true;
}

bool TStyleReader::AnyDigits()
{
    // '*' is refused in the integer part. In the decimal part nothing may follow it, since '0',
    // 'b', '#' and '*' after it are refused. Its count of -1 turns PrepareNumber's rounding off.
    if (!m_inDecimal && !m_inExponent) return Fail(_("\nBad style: '*' not allowed in integer part"));
    if (InDecimalPart() && (m_hashGiven || m_starGiven))
        return Fail(_("\nBad style: '*' after '#' or '*' in decimal part"));
    // In the exponent part, '*' must be the first digit position after the letter.
    if (m_inExponent && m_digitSinceBoundary)
        return Fail(_("\nBad style: '*' after digit in exponential part"));
    Add(L'*', NP_DIGITS_ANY);
    if (InDecimalPart()) Current().decimalDigitCount = -1;
    m_hasDigit = m_digitSinceBoundary = m_starGiven = true;
    return true;
}

// ';' ends a sub-style, the positive or the negative one.
bool TStyleReader::NextSubStyle()
{
    // A sub-style cannot end empty, inside a group, or right after an exponent letter with no
    // digit.
    if (Current().picture.empty() || m_groupOpen || (m_inExponent && !m_digitSinceBoundary))
        return Fail(_("\nBad style: 'styles separator'"));
    if (m_which == 2) return Fail(_("\nBad style: 'too many styles separators'"));
    if (!m_hasDigit) return Fail(_("\nBad style: 'no digit before styles separator'"));
    ++m_which;
    // All per-sub-style state starts again; m_at and the parsed array carry on.
    m_inSeparator = m_inDecimal = m_inExponent = m_groupOpen = m_groupClosed = false;
    m_hasDigit = m_digitSinceBoundary = m_numberSign = m_exponentSign = m_hashGiven = m_starGiven = false;
    return true;
}

// The style's end: nothing left open, and a digit in each sub-style but the zero one.
bool TStyleReader::Ended()
{
    if (m_inSeparator || m_groupOpen || (m_inExponent && !m_digitSinceBoundary))
        return Fail(_("\nBad style: 'unexpected style's end'"));
    // Only the third sub-style may be made of literals and signs alone.
    if (m_which < 2 && !m_hasDigit) return Fail(_("\nBad style: 'no digit in [sub]style'"));
    return true;
}

} // namespace

int wxNumberStyleFormatter::ParseStyle(const std::wstring& style, wxNumberSubStyle (&parsed)[3],
                                       wxString& error) const
{
    // The parsed array is filled as reading goes, so after a fault it holds a part-read style,
    // which SetStyle throws away.
    return TStyleReader(style, parsed).Read(error);
}

void wxNumberStyleFormatter::PrepareSubStyle(wxNumberSubStyle& s) const
{
    const int length = s.Length();
    // prefixEnd is the last position before the first digit, separator, exponent letter or group
    // position; it stays -1 when that first position is 0 or there is none.
    s.prefixEnd = -1;
    for (int i = 0; i < length; ++i) {
        const int code = s.codes[i];
        if (code == NP_DIGIT_OPTIONAL || code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL ||
            code == NP_DECIMAL_SEPARATOR || code == NP_EXPONENT_UPPER || code == NP_EXPONENT_LOWER ||
            (s.HasGroup() && i >= s.groupStart)) {
            s.prefixEnd = i - 1;
            break;
        }
    }
    // suffixStart is where the trailing run of signs and literals begins: 0% gives 1, and a
    // picture ending in a digit position gives its length.
    s.suffixStart = length;
    while (s.suffixStart > 0) {
        const int code = s.codes[s.suffixStart - 1];
        if (code != NP_SIGN_ALWAYS && code != NP_SIGN_NEGATIVE && code != NP_LITERAL) break;
        --s.suffixStart;
    }
    // mandatory[i] is how many counted positions the part has up to and including i, negative when
    // i itself counts, restarting at each separator character and exponent letter. For #,##0 the
    // values are 0, 0, 0, 0, -1, so one digit is required.
    s.mandatory.assign(s.suffixStart, 0);
    int count = 0;
    bool digitBefore = false, mandatoryBefore = false, decimalPart = false;
    for (int i = 0; i < s.suffixStart; ++i) {
        const int code = s.codes[i];
        if (code == NP_DECIMAL_SEPARATOR || code == NP_EXPONENT_UPPER || code == NP_EXPONENT_LOWER) {
            s.mandatory[i] = 0;
            count = 0;
            digitBefore = mandatoryBefore = false;
            decimalPart = code == NP_DECIMAL_SEPARATOR;
            continue;
        }
        const bool digitPicture = IsDigitChar(s.picture[i]);
        bool counts = code == NP_DIGIT_ZERO;
        // Besides '0', a position whose picture character is a digit counts when it is a fill,
        // comes before any digit position, follows a '0' or fill, or lies in the decimal part.
        if (!counts && digitPicture)
            counts = code == NP_DIGIT_FILL || !digitBefore || mandatoryBefore || decimalPart;
        // A literal digit repeated with the group is not required on its own.
        if (counts && code == NP_LITERAL && s.HasGroup() && i >= s.groupStart && i < s.groupEnd &&
            !mandatoryBefore)
            counts = false;
        if (counts) ++count;
        s.mandatory[i] = counts ? -count : count;
        // The codes from NP_DIGIT_OPTIONAL to NP_DIGITS_ANY are treated as digit positions, here
        // and in the readers.
        if (code >= NP_DIGIT_OPTIONAL && code <= NP_DIGITS_ANY) digitBefore = true;
        if (code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL) mandatoryBefore = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Plain numbers

int wxNumberStyleFormatter::CheckNumber(const wxString& text) const
{
    const std::wstring s = text.ToStdWstring();
    const int length = static_cast<int>(s.size());
    // An empty text returns -1 like a good number; Format never gets here with empty or blank
    // text.
    if (length == 0) return -1;
    bool inExponent = false, digitInPart = false, point = false;
    int letter = -1, exponentDigits = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = s[i];
        if (IsSign(c)) {
            // A sign is taken only as the text's first character or right after the exponent
            // letter.
            if (inExponent ? i == letter + 1 : i == 0) continue;
            return i;
        }
        if (IsExponentLetter(c)) {
            // The exponent letter needs a digit before it in the mantissa, and there can be only
            // one.
            if (inExponent || !digitInPart) return i;
            inExponent = true;
            letter = i;
            digitInPart = false;
            continue;
        }
        if (c == m_point) {
            if (point || inExponent) return i;
            point = true;
            continue;
        }
        if (!IsDigitChar(c)) return i;
        digitInPart = true;
        // An exponent too large for any sensible number is refused, not wrapped around.
        if (inExponent && (exponentDigits > 0 || c != m_zero) && ++exponentDigits > kMaxExponentDigits)
            return i;
    }
    // A text whose last part has no digit is faulted at its last character: "-" at 0 and "1e" at
    // 1.
    return digitInPart ? -1 : length - 1;
}

void wxNumberStyleFormatter::NormaliseNumber(wxNumberDigits& number) const
{
    // The text becomes its significant digits, with no point or leading zeros, and the power of
    // ten of the first one: "123.45" gives 12345 and 2, "0.05" gives 5 and -2, "1.5E3" gives 15
    // and 3.
    std::wstring s = number.digits.ToStdWstring();
    number.positive = true;
    if (!s.empty() && IsSign(s[0])) {
        number.positive = s[0] != m_minus;
        s.erase(0, 1);
    }
    long long exponent = 0;
    // The last upper-case letter is used, and the lower-case one only when there is no upper-case
    // one.
    size_t letter = s.rfind(m_expUpper);
    if (letter == std::wstring::npos) letter = s.rfind(m_expLower);
    if (letter != std::wstring::npos) {
        const std::wstring text = s.substr(letter + 1);
        s.erase(letter);
        size_t i = 0;
        bool negative = false;
        if (i < text.size() && IsSign(text[i])) negative = text[i++] == m_minus;
        long long value = 0;
        bool valid = i < text.size();
        for (; i < text.size() && valid; ++i) {
            if (!IsDigitChar(text[i]))
                valid = false;
            else if (value < 1000000000LL)
                value = value * 10 + (text[i] - L'0');
        }
        // An exponent with no digits, or with other characters, counts as 0.
        exponent = valid ? (negative ? -value : value) : 0;
    }
    const size_t point = s.find(m_point);
    if (point != std::wstring::npos) {
        // The point's index minus one is the power of the first digit, before any leading zeros
        // are dropped.
        exponent += static_cast<long long>(point) - 1;
        s.erase(point, 1);
    } else {
        exponent += static_cast<long long>(s.size()) - 1;
    }
    size_t zeros = 0;
    while (zeros < s.size() && s[zeros] == m_zero)
        ++zeros;
    s.erase(0, zeros);
    exponent -= static_cast<long long>(zeros);
    // A number that is all zeros gives "0", positive with exponent 0, whatever sign was written.
    if (s.empty()) {
        number.digits = wxString(m_zero);
        number.positive = true;
        number.exponent = 0;
        return;
    }
    number.digits = wxString(s);
    number.exponent = static_cast<int>(std::clamp<long long>(exponent, -1000000000LL, 1000000000LL));
}

void wxNumberStyleFormatter::TrimNumber(wxString& text, int flags) const
{
    // Without either flag the text is left as it is.
    if (text.empty() || !(flags & (TRIM_LEADING_ZEROS | TRIM_TRAILING_DECIMAL_ZEROS))) return;
    const std::wstring s = text.ToStdWstring();
    const size_t sign = IsSign(s[0]) ? 1 : 0;
    size_t letter = s.size();
    for (size_t i = s.size(); i > sign; --i)
        if (IsExponentLetter(s[i - 1])) {
            letter = i - 1;
            break;
        }
    const std::wstring mantissa = s.substr(sign, letter - sign);
    // A mantissa with no digit 1 to 9 becomes the single zero, dropping any sign and exponent.
    if (mantissa.find_first_of(L"123456789") == std::wstring::npos) {
        text = wxString(m_zero);
        return;
    }
    size_t zeros = 0;
    while (zeros < mantissa.size() && mantissa[zeros] == m_zero)
        ++zeros;
    std::wstring body = mantissa;
    const size_t point = mantissa.find(m_point);
    // Trailing zeros go only after the point, and the point itself stays: "1.500" gives "1.5" and
    // "1.00" gives "1.".
    if ((flags & TRIM_TRAILING_DECIMAL_ZEROS) && point != std::wstring::npos) {
        size_t last = body.size();
        while (last > point + 1 && body[last - 1] == m_zero)
            --last;
        body.erase(last);
    }
    if (flags & TRIM_LEADING_ZEROS) {
        body.erase(0, std::min(zeros, body.size()));
        // A zero is put back when nothing is left, or only the point and decimals: with both flags
        // "007.5" gives "7.5" and "0.50" gives "0.5".
        if (body.empty() || body[0] == m_point) body.insert(body.begin(), m_zero);
    }
    // The sign and the exponent part are put back unchanged around the trimmed mantissa.
    text = wxString(s.substr(0, sign) + body + s.substr(letter));
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {
// Adds one at the last digit of text, carrying to the left over points and signs. True when the
// carry ran past the first digit (every digit was 9), in which case a '1' was put in front.
bool CarryUp(std::wstring& text)
{
    // 9.99 becomes 10.00 and returns true; -99 becomes -100.
    for (size_t i = text.size(); i > 0; --i) {
        wchar_t& c = text[i - 1];
        if (c == L'9') {
            c = L'0';
        } else if (IsDigitChar(c)) {
            ++c;
            return false;
        } else if (c != L'.' && c != L'+' && c != L'-') {
            return false;
        }
    }
    const size_t first = !text.empty() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    text.insert(text.begin() + first, L'1');
    return true;
}
} // namespace

int wxNumberStyleFormatter::Format(const wxString& number, wxString& out, int mode, int rounding)
{
    out.clear();
    m_lastError.clear();
    // An empty number gives an empty out and -1, as a success.
    if (number.empty()) return -1;
    const std::wstring input = number.ToStdWstring();
    if (m_style.empty()) {
        m_lastError = _("No style. No format done");
        // Without a style, the fault is reported one past the end of the number.
        return static_cast<int>(input.size());
    }
    size_t first = 0, last = input.size();
    while (first < last && wxIsspace(input[first]))
        ++first;
    while (last > first && wxIsspace(input[last - 1]))
        --last;
    if (first == last) return -1;
    // Positions from the checks below are relative to the trimmed text; offset moves them back
    // onto the caller's text.
    const int offset = static_cast<int>(first);
    std::wstring text = input.substr(first, last - first);
    if (mode == NUMBER_STRICT) {
        const int wrong = CheckNumber(wxString(text));
        if (wrong >= 0) {
            m_lastError = _("Error: not a number");
            return wrong + offset;
        }
    }
    int styles = 1;
    // Lenient mode always lays out with the first sub-style; only strict mode chooses among the
    // given ones.
    if (mode == NUMBER_STRICT && !m_subStyles[1].picture.empty())
        styles = m_subStyles[2].picture.empty() ? 2 : 3;
    int which = 1;
    // The zero sub-style is chosen for a text with no digit 1 to 9, such as "0.00" or "-0", before
    // the sign is looked at; the negative one is chosen for a text beginning with minus.
    if (styles == 3 && text.find_first_of(L"123456789") == std::wstring::npos)
        which = 3;
    else if (styles >= 2 && text[0] == m_minus)
        which = 2;
    PrepareNumber(which, text, rounding);
    std::wstring result;
    const int position = ApplySubStyle(which, text, result);
    if (position >= 0) return position + offset;
    out = wxString(result);
    m_lastError.clear();
    return -1;
}

void wxNumberStyleFormatter::PrepareNumber(int which, std::wstring& number, int rounding) const
{
    const wxNumberSubStyle& s = m_subStyles[which - 1];
    const int decimals = s.decimalDigitCount;
    // Rounding is off when rounding is 0 or the decimal part holds '*', which set
    // decimalDigitCount to -1.
    const bool round = rounding != 0 && decimals >= 0;
    // A plain-notation number is laid out as written when it is not rounded.
    if (number.empty() || (!round && s.notation <= NOTATION_PLAIN)) return;
    // Scientific and engineering numbers are always rebuilt from NormaliseNumber's digits as
    // integer digits, point, decimals and E with the exponent, whether rounded or not.
    if (s.notation >= NOTATION_SCIENTIFIC) {
        wxNumberDigits normal;
        normal.digits = wxString(number);
        NormaliseNumber(normal);
        std::wstring digits = normal.digits.ToStdWstring();
        long long exponent = normal.exponent;
        size_t integers = 1;
        if (s.notation == NOTATION_ENGINEERING)
            while (exponent % 3 != 0) {
                ++integers;
                --exponent;
            }
        // Zeros are padded on, so 5E1 in engineering notation shows integer digits 50 with
        // exponent 0.
        while (digits.size() < integers)
            digits.push_back(m_zero);
        if (round) {
            const size_t keep = integers + static_cast<size_t>(decimals);
            if (digits.size() > keep) {
                const wchar_t dropped = digits[keep];
                digits.resize(keep);
                // Rounding is half up on the dropped digit. When the carry adds a digit in front,
                // the exponent rises to bring the integer part back to one digit (scientific) or
                // to at most three (engineering), and the resize drops the surplus last digit. For
                // scientific 9.996 with 2 decimals, 999 carries to 1000, so the exponent becomes 1
                // and the digits 100, giving 1.00E1.
                if (dropped >= L'5' && dropped <= L'9' && CarryUp(digits)) {
                    ++integers;
                    if (s.notation == NOTATION_SCIENTIFIC) {
                        exponent += static_cast<long long>(integers) - 1;
                        integers = 1;
                    } else if (integers > 3) {
                        exponent += 3;
                        integers -= 3;
                    }
                    digits.resize(integers + static_cast<size_t>(decimals));
                }
            }
        }
        std::wstring rebuilt;
        if (!normal.positive) rebuilt.push_back(m_minus);
        rebuilt += digits.substr(0, integers);
        // Decimals are written after the point; with none, a point in the given text is still kept
        // as a trailing point.
        if (digits.size() > integers)
            rebuilt += m_point + digits.substr(integers);
        else if (number.find(m_point) != std::wstring::npos)
            rebuilt.push_back(m_point);
        rebuilt.push_back(m_expUpper);
        // The exponent is written with std::to_wstring, so its digits and minus are the C ones
        // whatever m_zero and m_minus are.
        rebuilt += std::to_wstring(exponent);
        number = rebuilt;
        return;
    }
    const size_t point = number.find(m_point);
    if (point == std::wstring::npos) return;
    // Plain notation keeps decimals digits after the point: 2.345 with 2 decimals keeps 2.34, and
    // the dropped 5 carries it to 2.35; 9.995 becomes 10.00.
    const size_t cut = point + 1 + static_cast<size_t>(decimals);
    if (number.size() <= cut) return;
    size_t letter = std::wstring::npos;
    for (size_t i = point; i < number.size(); ++i)
        if (IsExponentLetter(number[i])) {
            letter = i;
            break;
        }
    // An exponent letter within the kept digits leaves nothing to cut before it.
    if (letter != std::wstring::npos && letter <= cut) return;
    const std::wstring tail = letter != std::wstring::npos ? number.substr(letter) : std::wstring();
    const wchar_t dropped = number[cut];
    std::wstring head = number.substr(0, cut);
    if (dropped >= L'5' && dropped <= L'9') CarryUp(head);
    number = head + tail;
}

// A plain number cut into the parts a sub-style lays out.
struct wxNumberStyleFormatter::PlainParts
{
    // The whole text's length, used to place the fault of an exponent with too many digits.
    int length = 0;
    bool negative = false;
    bool point = false;
    std::wstring integers; // the digits before the point
    std::wstring decimals; // the digits after it
    int letter = -1;       // where the exponent letter is, -1 when there is none
    // 0 when the exponent has no sign.
    wchar_t exponentSign = 0;
    std::wstring exponentDigits;
};

wxNumberStyleFormatter::PlainParts wxNumberStyleFormatter::SplitNumber(const std::wstring& p) const
{
    PlainParts parts;
    const int length = static_cast<int>(p.size());
    parts.length = length;
    const size_t pointAt = p.find(m_point);
    const int point = pointAt == std::wstring::npos ? -1 : static_cast<int>(pointAt);
    parts.point = point >= 0;
    // The exponent letter is looked for only after the point, from the end.
    for (int i = length - 1; i > point; --i)
        if (IsExponentLetter(p[i])) {
            parts.letter = i;
            break;
        }
    const int letter = parts.letter;
    parts.negative = length > 0 && p[0] == m_minus;
    const int integerEnd = point >= 0 ? point : (letter >= 0 ? letter : length);
    // Only digit characters are kept, so a sign in the integer part is passed over here; the
    // negative flag carries it instead.
    for (int i = 0; i < integerEnd; ++i)
        if (IsDigitChar(p[i])) parts.integers.push_back(p[i]);
    if (point >= 0)
        for (int i = point + 1; i < (letter >= 0 ? letter : length); ++i)
            if (IsDigitChar(p[i])) parts.decimals.push_back(p[i]);
    if (letter >= 0) {
        int i = letter + 1;
        if (i < length && IsSign(p[i])) parts.exponentSign = p[i++];
        for (; i < length; ++i)
            if (IsDigitChar(p[i])) parts.exponentDigits.push_back(p[i]);
    }
    return parts;
}

void wxNumberStyleFormatter::AddSign(int code, bool negative, std::wstring& to) const
{
    // A '+' position always shows a sign, and a '-' position shows one only for a negative number.
    // Other codes add nothing, so callers may hand any code here.
    if (code == NP_SIGN_ALWAYS) to.push_back(negative ? m_minus : m_plus);
    if (code == NP_SIGN_NEGATIVE && negative) to.push_back(m_minus);
}

std::wstring wxNumberStyleFormatter::IntegerPartShown(const wxNumberSubStyle& s,
                                                      const PlainParts& number) const
{
    const int picture = s.Length();
    const std::wstring& integers = number.integers;
    // Built from the right: each digit at the next digit position, the literals and signs on the way
    // shown, the group repeated while digits are left.
    std::wstring reversed;
    // The walk starts at the last integer position: before the separator, else before the exponent
    // letter, else at the picture's end, which takes in any suffix as well.
    int j =
        s.HasSeparator() ? s.decimalPosition - 1 : (s.HasExponent() ? s.exponentPosition - 1 : picture - 1);
    for (int d = static_cast<int>(integers.size()) - 1; d >= 0 && j >= 0; --d) {
        bool placed = false;
        while (j >= 0 && !placed) {
            const int code = s.codes[j];
            if (code == NP_DIGIT_OPTIONAL || code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL) {
                reversed.push_back(integers[d]);
                placed = true;
            } else if (code == NP_LITERAL) {
                reversed.push_back(s.picture[j]);
            } else {
                AddSign(code, number.negative, reversed);
            }
            const bool remain = placed ? d > 0 : true;
            // Leaving groupStart while digits remain jumps back to the group's end. With the style
            // [,###], 1234567 gives 1,234,567, while 123 gives just 123 because the comma is never
            // reached.
            if (s.HasGroup() && j == s.groupStart && remain)
                j = s.groupEnd - 1;
            else
                --j;
        }
    }
    // Mandatory positions on the left still show their zeros or fill characters.
    int leftmost = -1;
    // Only the '0' or fill positions left of where the digits stopped matter. Everything from the
    // leftmost of them rightward is shown, literals and signs included, so 0000 shows 42 as 0042.
    for (int k = 0; k <= j; ++k)
        if (s.codes[k] == NP_DIGIT_ZERO || s.codes[k] == NP_DIGIT_FILL) {
            leftmost = k;
            break;
        }
    if (leftmost >= 0) {
        for (; j >= leftmost; --j) {
            const int code = s.codes[j];
            if (code == NP_DIGIT_ZERO)
                reversed.push_back(m_zero);
            else if (code == NP_DIGIT_FILL || code == NP_LITERAL)
                reversed.push_back(s.picture[j]);
            else
                AddSign(code, number.negative, reversed);
        }
    }
    // Further left only the signs, and the literals in front of the first digit.
    if (s.HasGroup() && j >= s.groupStart) j = s.groupStart - 1;
    // leadEnd marks the run of signs and literals at the picture's very start. Left of the digits,
    // only those literals are shown, while signs anywhere there still show; an unreached group was
    // skipped just above.
    int leadEnd = 0;
    while (leadEnd < picture && (s.codes[leadEnd] == NP_SIGN_ALWAYS || s.codes[leadEnd] == NP_SIGN_NEGATIVE ||
                                 s.codes[leadEnd] == NP_LITERAL))
        ++leadEnd;
    for (; j >= 0; --j) {
        const int code = s.codes[j];
        if (code == NP_LITERAL && j < leadEnd)
            reversed.push_back(s.picture[j]);
        else
            AddSign(code, number.negative, reversed);
    }
    return std::wstring(reversed.rbegin(), reversed.rend());
}

namespace {
// Whether the first digit position after k, in the decimal part, is an optional one.
bool OptionalDigitFirstAfter(const wxNumberSubStyle& s, int k)
{
    for (int r = k + 1; r < s.Length(); ++r) {
        const int after = s.codes[r];
        if (after == NP_DIGIT_OPTIONAL) return true;
        if (after == NP_DIGIT_ZERO || after == NP_DIGIT_FILL || after == NP_EXPONENT_UPPER ||
            after == NP_EXPONENT_LOWER)
            return false;
    }
    return false;
}
} // namespace

bool wxNumberStyleFormatter::AppendDecimalPart(const wxNumberSubStyle& s, const PlainParts& number,
                                               std::wstring& out, int& end) const
{
    // Nothing is written when the style has no separator or the number has no point, unless the
    // style requires decimals; a false return leaves end unset.
    if (!(s.HasSeparator() && number.point) && !s.mandatoryDecimal) return false;
    const std::wstring& decimals = number.decimals;
    out += s.decimalSeparator;
    const int partEnd = s.HasExponent() ? s.exponentPosition : s.Length();
    size_t next = 0;
    // Reading starts after the separator's characters, which the picture holds one position each.
    int k = s.decimalPosition + static_cast<int>(s.decimalSeparator.size());
    for (; k < partEnd; ++k) {
        const int code = s.codes[k];
        const bool have = next < decimals.size();
        switch (code) {
        case NP_DIGITS_ANY:
            // '*' takes every decimal left. Decimals beyond the positions are dropped here without
            // rounding; any rounding was done by PrepareNumber.
            out += decimals.substr(next);
            next = decimals.size();
            break;
        case NP_DIGIT_OPTIONAL:
            if (have) out.push_back(decimals[next++]);
            break;
        case NP_DIGIT_ZERO:
            out.push_back(have ? decimals[next++] : m_zero);
            break;
        case NP_DIGIT_FILL:
            out.push_back(have ? decimals[next++] : s.picture[k]);
            break;
        case NP_LITERAL:
            // A literal is shown unless the decimals are used up and the next digit position is a
            // '#', so a literal between optional decimals disappears with them.
            if (have || !OptionalDigitFirstAfter(s, k)) out.push_back(s.picture[k]);
            break;
        default:
            AddSign(code, number.negative, out);
            break;
        }
    }
    end = k;
    return true;
}

int wxNumberStyleFormatter::AppendExponentPart(const wxNumberSubStyle& s, const PlainParts& number,
                                               std::wstring& out)
{
    const int picture = s.Length();
    // The letter follows the style's case, not the number's.
    out.push_back(s.codes[s.exponentPosition] == NP_EXPONENT_LOWER ? m_expLower : m_expUpper);
    const wchar_t given = number.exponentSign;
    const std::wstring& digits = number.exponentDigits;
    int firstMandatory = -1, firstDigit = -1;
    for (int k = s.exponentPosition + 1; k < picture; ++k) {
        const int code = s.codes[k];
        // These two positions decide which literals show: those at or right of the first '0' or
        // fill, those reached while digits remain, and those before any digit position.
        if (firstMandatory < 0 && (code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL)) firstMandatory = k;
        if (firstDigit < 0 && code >= NP_DIGIT_OPTIONAL && code <= NP_DIGITS_ANY) firstDigit = k;
    }
    // Built from the right.
    int remaining = static_cast<int>(digits.size());
    std::wstring text;
    for (int k = picture - 1; k > s.exponentPosition; --k) {
        const int code = s.codes[k];
        switch (code) {
        case NP_DIGITS_ANY:
            while (remaining > 0)
                text.push_back(digits[--remaining]);
            break;
        case NP_DIGIT_OPTIONAL:
            if (remaining > 0) text.push_back(digits[--remaining]);
            break;
        case NP_DIGIT_ZERO:
            text.push_back(remaining > 0 ? digits[--remaining] : m_zero);
            break;
        case NP_DIGIT_FILL:
            text.push_back(remaining > 0 ? digits[--remaining] : s.picture[k]);
            break;
        case NP_EXP_SIGN_ALWAYS:
            // A '+' position writes minus only for an exponent given with m_minus, so a plain
            // exponent 5 shows as +5.
            text.push_back(given == m_minus ? m_minus : m_plus);
            break;
        case NP_EXP_SIGN_GIVEN:
            // The sign written in the number, plus or minus, is copied as given; none is written
            // for an unsigned exponent.
            if (given) text.push_back(given);
            break;
        case NP_LITERAL:
            if ((firstMandatory >= 0 && k >= firstMandatory) || remaining > 0 || k < firstDigit)
                text.push_back(s.picture[k]);
            break;
        default:
            AddSign(code, number.negative, text);
            break;
        }
    }
    // Digits left over mean the exponent has more digits than the picture holds; nothing is
    // appended, and the fault is put at the number's last character.
    if (remaining > 0) {
        m_lastError = _("Error: too many digits in exponential");
        return number.length - 1;
    }
    out.append(text.rbegin(), text.rend());
    return -1;
}

void wxNumberStyleFormatter::AppendSuffix(const wxNumberSubStyle& s, int from, bool negative,
                                          std::wstring& out) const
{
    // from lets callers skip the positions their own part already wrote.
    for (int k = std::max(from, s.suffixStart); k < s.Length(); ++k) {
        if (s.codes[k] == NP_LITERAL)
            out.push_back(s.picture[k]);
        else
            AddSign(s.codes[k], negative, out);
    }
}

int wxNumberStyleFormatter::ApplySubStyle(int which, const std::wstring& p, std::wstring& out)
{
    const wxNumberSubStyle& s = m_subStyles[which - 1];
    const PlainParts number = SplitNumber(p);
    out = IntegerPartShown(s, number);
    int decimalEnd = 0;
    const bool decimalRan = AppendDecimalPart(s, number, out, decimalEnd);
    // This is checked after the decimal part; a number with an exponent under a style without one
    // is faulted at its letter, and out is cleared.
    if (number.letter >= 0 && !s.HasExponent()) {
        m_lastError = _("Error: style has not exponential");
        out.clear();
        return number.letter;
    }
    // The exponent part is laid out when the number has one or the style requires exponent digits,
    // so a required exponent shows as zeros or fill characters for a number without one.
    const bool exponentLaid = s.HasExponent() && (number.letter >= 0 || s.mandatoryExponent);
    if (exponentLaid) {
        const int wrong = AppendExponentPart(s, number, out);
        if (wrong >= 0) {
            out.clear();
            return wrong;
        }
    }
    // The trailing signs and literals that the parts did not reach.
    int end = 0;
    // The integer walk reached the picture's end when there is neither separator nor exponent, and
    // the exponent walk always does, so nothing is left then. After a decimal part, the suffix
    // goes on from its end; otherwise it starts at suffixStart.
    if (exponentLaid || (!s.HasSeparator() && !s.HasExponent()))
        end = s.Length();
    else if (decimalRan)
        end = decimalEnd;
    AppendSuffix(s, end, number.negative, out);
    m_lastError.clear();
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Reading

int wxNumberStyleFormatter::UnFormat(const wxString& text, wxString& out, int mode)
{
    out.clear();
    m_lastError.clear();
    // An empty text gives an empty out and -1.
    if (text.empty()) return -1;
    const std::wstring input = text.ToStdWstring();
    if (m_style.empty()) {
        m_lastError = _("No style. No unformat done");
        return static_cast<int>(input.size());
    }
    // Any mode but strict reads leniently, and a lenient reading uses only the first sub-style.
    if (mode != NUMBER_STRICT) mode = NUMBER_LENIENT;
    std::wstring result[3];
    int position[3] = {-1, -1, -1};
    wxString error[3];
    position[0] = UnFormatSubStyle(1, input, result[0], mode);
    error[0] = m_lastError;
    const int styles = m_subStyles[1].picture.empty() ? 1 : (m_subStyles[2].picture.empty() ? 2 : 3);
    int chosen = 0;
    if (mode == NUMBER_STRICT && styles > 1) {
        for (int i = 1; i < styles; ++i) {
            position[i] = UnFormatSubStyle(i + 1, input, result[i], mode);
            error[i] = m_lastError;
        }
        // The zero sub-style wins when it reads the text, then the positive one, then the negative
        // one; when none does, the reading whose fault lies earliest in the text is reported.
        if (styles == 3 && position[2] < 0)
            chosen = 2;
        else if (position[0] < 0)
            chosen = 0;
        else if (position[1] < 0)
            chosen = 1;
        else
            for (int i = 1; i < styles; ++i)
                if (position[i] < position[chosen]) chosen = i;
    }
    out = wxString(result[chosen]);
    // m_lastError is that of the chosen reading, each having been saved right after its own run.
    m_lastError = error[chosen];
    return position[chosen];
}

// What the reading of one text by one sub-style has found so far. The text is read in parts: the
// suffix from the right, the integer part from the right, the decimal part from the left and the
// exponent part from the right, between the decimal separator and the exponent letter found first.
struct wxNumberStyleFormatter::Reading
{
    Reading(const wxNumberSubStyle& style, const std::wstring& text, int readingMode)
        : s(style), in(text), n(static_cast<int>(text.size())), mode(readingMode),
          stallLimit(2 * style.Length() + 4), pictureEnd(style.Length()), inputEnd(n)
    {
    }
    const wxNumberSubStyle& s;
    const std::wstring& in;
    const int n;
    const int mode;
    // Steps of a walk that take no input are bounded by the picture, so no walk can loop.
    const int stallLimit;
    // positive and expPositive turn false when a minus is taken at a sign position; tookDigit
    // tells whether the integer or decimal part took any digit.
    bool positive = true, expPositive = true, tookDigit = false;
    // WhatToDoWithThisChar's answer for the last step: whether the text and the picture move on.
    bool takeInput = false, takePicture = false;
    // sepAt and sepLength give where and how long the separator found in the text is, with sepAt
    // -1 when there is none; afterSep is where the decimal text begins, 0 without a separator.
    int sepAt = -1, sepLength = 0, afterSep = 0;
    int letter = -1;
    // Where the picture and the text end once the suffix is read.
    int pictureEnd;
    int inputEnd;
    int lastInteger = 0; // where a missing part is said to be
    int soft = -1;       // a lenient reading's fault that still gives a number
    bool onlySuffix = false;
    // integers collects the integer digits. mantissa becomes the result: the integers, then the
    // point and decimals, then E with the exponent.
    std::wstring integers;
    std::wstring mantissa;
};

// What the reading does with the character c at picture position k.
int wxNumberStyleFormatter::Decide(Reading& r, int mandatory, bool force, int& remaining, wchar_t c, int k)
{
    // The picture character and code at k, with the reading's mode and sign flags, go to
    // WhatToDoWithThisChar, which sets takeInput and takePicture on r.
    return WhatToDoWithThisChar(mandatory, force, remaining, c, r.s.picture[k], r.s.codes[k], r.mode,
                                r.positive, r.expPositive, r.takeInput, r.takePicture);
}

void wxNumberStyleFormatter::FindSeparator(Reading& r) const
{
    // The whole text, or in lenient mode two of its characters in a row.
    const wxNumberSubStyle& s = r.s;
    if (s.HasSeparator()) {
        const size_t found = r.in.find(s.decimalSeparator);
        if (found != std::wstring::npos) {
            r.sepAt = static_cast<int>(found);
            r.sepLength = static_cast<int>(s.decimalSeparator.size());
        } else if (r.mode == NUMBER_LENIENT) {
            // Lenient mode also accepts any two characters of a longer separator in a row; a
            // one-character separator has no such pair.
            for (size_t k = 0; k + 1 < s.decimalSeparator.size(); ++k) {
                const size_t part = r.in.find(s.decimalSeparator.substr(k, 2));
                if (part != std::wstring::npos) {
                    r.sepAt = static_cast<int>(part);
                    r.sepLength = 2;
                    break;
                }
            }
        }
    }
    const bool whole = r.sepAt >= 0 && r.sepLength == static_cast<int>(s.decimalSeparator.size());
    // A partial match puts the decimal text one past its first character.
    r.afterSep = r.sepAt < 0 ? 0 : (whole ? r.sepAt + r.sepLength : r.sepAt + 1);
}

int wxNumberStyleFormatter::FindExponentLetter(Reading& r)
{
    // Searched from the end; in strict mode only one with digits after it.
    const wxNumberSubStyle& s = r.s;
    if (!s.HasExponent()) return -1;
    const std::wstring& in = r.in;
    const int n = r.n;
    // Only the last letter at or after afterSep is tried. In strict mode it must be followed by a
    // digit, or by a sign and a digit; otherwise the text is read as having no exponent.
    for (int i = n - 1; i >= r.afterSep; --i) {
        if (!IsExponentLetter(in[i])) continue;
        const bool digitAfter = (i + 1 < n && IsDigitChar(in[i + 1])) ||
                                (i + 2 < n && IsSign(in[i + 1]) && IsDigitChar(in[i + 2]));
        if (r.mode == NUMBER_LENIENT || digitAfter) r.letter = i;
        break;
    }
    // A style with required exponent digits, or in scientific or engineering notation, then
    // refuses the text at its end.
    if (r.letter < 0 && (s.mandatoryExponent || s.notation >= NOTATION_SCIENTIFIC)) {
        m_lastError = _("Exponential part required");
        return n;
    }
    return -1;
}

int wxNumberStyleFormatter::ReadSuffix(Reading& r)
{
    const wxNumberSubStyle& s = r.s;
    if (s.suffixStart >= r.pictureEnd) return -1;
    // The suffix may not reach into the exponent or decimal text.
    const int low = r.letter >= 0 ? r.letter + 1 : r.afterSep;
    int i = r.n - 1, j = r.pictureEnd - 1, stall = 0;
    while (j >= s.suffixStart) {
        // c is 0 once the text down to low is used up, which WhatToDoWithThisChar takes as no
        // character.
        const wchar_t c = i >= low ? r.in[i] : 0;
        // A digit or the end of the text stops the suffix. In strict mode each suffix position
        // left must match a character exactly, digit literals included. In lenient mode only a
        // remaining '+' sign position is a fault, and anything else is left unread.
        if (c == 0 || IsDigitChar(c)) {
            if (r.mode == NUMBER_STRICT) {
                if (c != 0 && c == s.picture[j]) {
                    --i;
                    --j;
                    continue;
                }
                m_lastError = _("Suffix required");
                return c ? i + 1 : 0;
            }
            for (int k = s.suffixStart; k <= j; ++k)
                if (s.codes[k] == NP_SIGN_ALWAYS) {
                    m_lastError = _("Sign required");
                    return c ? i + 1 : 0;
                }
            break;
        }
        int none = 0;
        // Suffix positions are read forced with no required count, so a literal there is looked
        // for, never skipped.
        if (Decide(r, 0, true, none, c, j) == 0) return i;
        if (r.takeInput) --i;
        if (r.takePicture) --j;
        stall = r.takeInput ? 0 : stall + 1;
        // A walk that keeps stepping through the picture without taking text stops here with a
        // fault.
        if (stall > r.stallLimit) return std::max(i, 0);
    }
    r.pictureEnd = s.suffixStart;
    // From here on, the integer, decimal and exponent readers see only the text and picture before
    // the suffix.
    r.inputEnd = std::max(i + 1, 0);
    // A picture and a text that are both all suffix read as zero; only the third sub-style may
    // lack every digit position.
    r.onlySuffix = r.pictureEnd == 0 && r.inputEnd == 0;
    return -1;
}

namespace {
// The integer part's next picture position to the left of j once its character is taken: the group
// repeats while more digits are left than the prefix takes.
int NextIntegerPosition(const wxNumberSubStyle& s, int j, int remaining, int prefix)
{
    // At groupStart, the group is read again from its end while more digits remain than the prefix
    // takes; otherwise the walk leaves it leftward.
    if (s.HasGroup() && j == s.groupStart && remaining > 0)
        return remaining > prefix ? s.groupEnd - 1 : j - 1;
    // Inside the group, once the prefix can take all remaining digits, the rest of the group is
    // skipped unless a '0' or fill lies left of j within it.
    if (s.HasGroup() && j > s.groupStart && j < s.groupEnd && remaining <= prefix) {
        for (int k = s.groupStart; k < j; ++k)
            if (s.codes[k] == NP_DIGIT_ZERO || s.codes[k] == NP_DIGIT_FILL) return j - 1;
        return s.groupStart - 1;
    }
    return j - 1;
}
} // namespace

int wxNumberStyleFormatter::ReadIntegerPart(Reading& r)
{
    const wxNumberSubStyle& s = r.s;
    const std::wstring& in = r.in;
    int integerEnd = r.sepAt >= 0 ? r.sepAt : (r.letter >= 0 ? r.letter : r.inputEnd);
    integerEnd = std::min(integerEnd, r.inputEnd);
    int jStart = s.HasSeparator() ? s.decimalPosition - 1
                                  : (s.HasExponent() ? s.exponentPosition - 1 : r.pictureEnd - 1);
    // jStart is the last integer position before the separator, the exponent letter or the suffix.
    jStart = std::min(jStart, r.pictureEnd - 1);
    int remaining = 0;
    for (int i = 0; i < integerEnd; ++i)
        if (IsDigitChar(in[i])) ++remaining;
    // required counts the required positions of the integer part and prefix those of the prefix; a
    // lenient reading lets the prefix's share be missing.
    const int required = jStart >= 0 ? std::abs(s.Mandatory(jStart)) : 0;
    const int prefix = s.prefixEnd >= 0 ? std::abs(s.Mandatory(s.prefixEnd)) : 0;
    // A fault about a missing part is put at the last integer character, or at the text's end when
    // there is none.
    r.lastInteger = integerEnd > 0 ? integerEnd - 1 : r.n;
    if (integerEnd == 0 && required > 0) {
        m_lastError = _("Digits needed");
        return r.lastInteger;
    }
    if (remaining < required && (r.mode == NUMBER_STRICT || remaining < required - prefix)) {
        m_lastError = _("More digits required");
        return r.lastInteger;
    }
    int i = integerEnd - 1, j = jStart, stall = 0;
    while (i >= 0 && j >= 0) {
        const int count = s.Mandatory(j);
        // A position is forced, so a literal there must be matched, when it lies in the prefix or
        // when more required positions lie up to it than the prefix holds.
        const bool force = prefix < std::abs(count) || j <= s.prefixEnd;
        const int decision = Decide(r, count, force, remaining, in[i], j);
        if (decision == 0) return i;
        if (decision == 1) {
            // Digits are read from the right, so each one goes in front.
            r.integers.insert(r.integers.begin(), in[i]);
            --remaining;
            r.tookDigit = true;
        }
        if (r.takeInput) --i;
        if (r.takePicture) j = NextIntegerPosition(s, j, remaining, prefix);
        stall = r.takeInput ? 0 : stall + 1;
        if (stall > r.stallLimit) return i;
    }
    // A picture used up with text left over is a fault, except in lenient mode once only
    // non-digits remain.
    if (j < 0 && i >= 0 && !(r.mode == NUMBER_LENIENT && remaining == 0)) {
        m_lastError = _("Error: too many digits or chars");
        return i;
    }
    if (i < 0) {
        const int missing = MissingOnTheLeft(r, j);
        if (missing >= 0) return missing;
    }
    r.mantissa = r.integers;
    return -1;
}

int wxNumberStyleFormatter::MissingOnTheLeft(const Reading& r, int j)
{
    // The text is used up: what the picture still asks for from j on to the left is missing.
    const wxNumberSubStyle& s = r.s;
    for (int k = j; k >= 0; --k) {
        const int code = s.codes[k];
        if (code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL) {
            m_lastError = _("More digits or chars required");
            return 0;
        }
        if (code == NP_SIGN_ALWAYS) {
            m_lastError = _("Sign required");
            return 0;
        }
        // Strict mode also wants the prefix's literals and any counted literal that was not
        // reached.
        if (r.mode == NUMBER_STRICT && code == NP_LITERAL && (k <= s.prefixEnd || s.Mandatory(k) != 0)) {
            m_lastError = _("More chars required");
            return 0;
        }
    }
    return -1;
}

int wxNumberStyleFormatter::ReadDecimalPart(Reading& r)
{
    const wxNumberSubStyle& s = r.s;
    if (r.sepAt < 0 && s.mandatoryDecimal) {
        m_lastError = _("Decimal part required");
        return r.lastInteger;
    }
    // No decimal part is read when the text has no separator, the style has none, or the separator
    // lies in the suffix.
    if (r.sepAt < 0 || !s.HasSeparator() || r.sepAt >= r.inputEnd) return -1;
    // The result's decimal mark is always m_point, whatever separator the style uses.
    r.mantissa.push_back(m_point);
    const int decimalEnd = std::max(r.afterSep, r.letter >= 0 ? std::min(r.letter, r.inputEnd) : r.inputEnd);
    int remaining = 0;
    for (int i = r.afterSep; i < decimalEnd; ++i)
        if (IsDigitChar(r.in[i])) ++remaining;
    const int kStart = s.decimalPosition + static_cast<int>(s.decimalSeparator.size());
    const int kEnd =
        std::max(kStart, s.HasExponent() ? std::min(s.exponentPosition, r.pictureEnd) : r.pictureEnd);
    // total counts the decimal part's required positions, and tail is how many of them lie after
    // its last digit position, which are digit literals at its end.
    const int total = kEnd > kStart ? std::abs(s.Mandatory(kEnd - 1)) : 0;
    int afterLastDigit = kStart;
    for (int k = kStart; k < kEnd; ++k)
        if (s.codes[k] >= NP_DIGIT_OPTIONAL && s.codes[k] <= NP_DIGITS_ANY) afterLastDigit = k + 1;
    const int tail = total - std::abs(s.Mandatory(afterLastDigit - 1));
    int i = r.afterSep, k = kStart, stall = 0;
    while (true) {
        const int left = total - std::abs(s.Mandatory(k - 1)); // required positions from k on
        if (i >= decimalEnd) {
            if (k >= kEnd) break;
            // With the text used up, picture positions may be left unread only while no required
            // ones but the tail remain; strict mode also wants every position after the last digit
            // position.
            if (left > tail || (r.mode == NUMBER_STRICT && k >= afterLastDigit)) {
                m_lastError = _("Error in input string");
                return i;
            }
            ++k;
            continue;
        }
        if (k >= kEnd) {
            if (r.mode == NUMBER_LENIENT && remaining == 0) break;
            m_lastError = _("Error in input string");
            return i;
        }
        // Forcing makes a literal be matched rather than skipped, where required positions still
        // lie ahead of the tail or only trailing positions remain.
        const bool force = left > tail || k >= afterLastDigit;
        // The count handed on is the number of required positions after k.
        const int decision = Decide(r, total - std::abs(s.Mandatory(k)), force, remaining, r.in[i], k);
        if (decision == 0) return i;
        if (decision == 1) {
            r.mantissa.push_back(r.in[i]);
            --remaining;
            r.tookDigit = true;
        }
        if (r.takeInput) ++i;
        if (r.takePicture) ++k;
        stall = r.takeInput ? 0 : stall + 1;
        if (stall > r.stallLimit) return i;
    }
    return -1;
}

int wxNumberStyleFormatter::CheckNotationIntegers(const Reading& r)
{
    // Scientific notation shows one integer digit from 1 to 9, engineering notation one to three
    // digits of a value that is not zero.
    if (r.mode != NUMBER_STRICT || r.s.notation < NOTATION_SCIENTIFIC) return -1;
    if (r.integers.empty() || r.integers.size() > 3) {
        m_lastError = _("Error: wrong integer digits for this notation");
        return 0;
    }
    // std::stoi reads at most three digits here. In strict mode 12.5E3 passes for engineering but
    // is refused for scientific, and 0.5E1 is refused for both.
    const int value = std::stoi(r.integers);
    if (value == 0 || (r.s.notation == NOTATION_SCIENTIFIC && value > 9)) {
        m_lastError = _("Error: wrong integer value for this notation");
        return 0;
    }
    return -1;
}

int wxNumberStyleFormatter::MissingInExponent(const Reading& r, int j, int beforeDigits)
{
    // The text is used up back to the letter: what the picture still asks for from j on is missing.
    const wxNumberSubStyle& s = r.s;
    for (int k = j; k > s.exponentPosition; --k) {
        const int code = s.codes[k];
        if (code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL) {
            m_lastError = _("More digits or chars required in exponential");
            return r.letter;
        }
        if (code == NP_SIGN_ALWAYS || code == NP_EXP_SIGN_ALWAYS) {
            m_lastError = _("Sign required");
            return r.letter;
        }
        if (r.mode == NUMBER_STRICT && code == NP_LITERAL && (k <= beforeDigits || s.Mandatory(k) != 0)) {
            m_lastError = _("More chars required");
            return r.letter;
        }
    }
    return -1;
}

int wxNumberStyleFormatter::CheckExponentDigits(Reading& r, const std::wstring& digits)
{
    // No digit is a fault, which a lenient reading lets pass; engineering notation takes multiples of 3.
    const int letter = r.letter;
    if (digits.empty()) {
        if (r.mode == NUMBER_STRICT) {
            m_lastError = _("Error: lack of exponential digits");
            return letter + 1;
        }
        // Only the earliest soft fault is kept.
        if (r.soft < 0 || letter + 1 < r.soft) r.soft = letter + 1;
    } else if (r.mode == NUMBER_STRICT && r.s.notation == NOTATION_ENGINEERING) {
        // A number is a multiple of 3 exactly when its digit sum is: 12 passes, while 10, with a
        // sum of 1, is refused.
        int sum = 0;
        for (wchar_t d : digits)
            sum += d - L'0';
        if (sum % 3 != 0) {
            m_lastError = _("Error: exponent for engineering notation");
            return letter + 1;
        }
    }
    return -1;
}

int wxNumberStyleFormatter::ReadExponentPart(Reading& r)
{
    const wxNumberSubStyle& s = r.s;
    const int letter = r.letter;
    // There is nothing to read when there is no letter, the style has no exponent, or the letter
    // lies in the suffix.
    if (letter < 0 || !s.HasExponent() || letter >= r.inputEnd) return -1;
    // The mantissa is complete by now, so its integer digits are checked against the notation
    // first.
    const int wrongNotation = CheckNotationIntegers(r);
    if (wrongNotation >= 0) return wrongNotation;
    int remaining = 0;
    for (int i = letter + 1; i < r.inputEnd; ++i)
        if (IsDigitChar(r.in[i])) ++remaining;
    int firstDigit = r.pictureEnd;
    for (int k = s.exponentPosition + 1; k < r.pictureEnd; ++k)
        if (s.codes[k] >= NP_DIGIT_OPTIONAL && s.codes[k] <= NP_DIGITS_ANY) {
            firstDigit = k;
            break;
        }
    const int beforeDigits = firstDigit - 1;
    // base counts the required positions before the exponent's first digit position, such as a
    // required sign.
    const int base = std::abs(s.Mandatory(beforeDigits));
    std::wstring digits;
    int i = r.inputEnd - 1, j = r.pictureEnd - 1, stall = 0;
    while (i > letter && j > s.exponentPosition) {
        const int count = s.Mandatory(j);
        const bool force = std::abs(count) > base || j <= beforeDigits;
        const int decision = Decide(r, count, force, remaining, r.in[i], j);
        if (decision == 0) return i;
        if (decision == 1) {
            digits.insert(digits.begin(), r.in[i]);
            --remaining;
        }
        if (r.takeInput) --i;
        if (r.takePicture) --j;
        stall = r.takeInput ? 0 : stall + 1;
        if (stall > r.stallLimit) return i;
    }
    if (j == s.exponentPosition && i > letter && !(r.mode == NUMBER_LENIENT && remaining == 0)) {
        m_lastError = _("Error: too many digits or chars");
        return i;
    }
    if (i == letter) {
        const int missing = MissingInExponent(r, j, beforeDigits);
        if (missing >= 0) return missing;
    }
    const int wrongDigits = CheckExponentDigits(r, digits);
    if (wrongDigits >= 0) return wrongDigits;
    // The exponent is written with m_expUpper, with a minus only when negative, so a plus in the
    // text leaves no sign.
    r.mantissa.push_back(m_expUpper);
    if (!r.expPositive) r.mantissa.push_back(m_minus);
    r.mantissa += digits;
    return -1;
}

int wxNumberStyleFormatter::UnFormatSubStyle(int which, const std::wstring& in, std::wstring& out, int mode)
{
    Reading r(m_subStyles[which - 1], in, mode);
    out.clear();
    // This is preset so that a fault returned by a step that sets no message of its own, such as a
    // 0 from WhatToDoWithThisChar, still has one.
    m_lastError = _("Error in input string");
    FindSeparator(r);
    // The separator and the letter are found first, since the suffix, integer and decimal readers
    // use their positions as bounds.
    int wrong = FindExponentLetter(r);
    if (wrong < 0) wrong = ReadSuffix(r);
    if (wrong >= 0) return wrong;
    if (r.onlySuffix) {
        out = std::wstring(1, m_zero);
        m_lastError.clear();
        return -1;
    }
    wrong = ReadIntegerPart(r);
    if (wrong < 0) wrong = ReadDecimalPart(r);
    if (wrong >= 0) return wrong;
    // No digit at all is a fault in strict mode; lenient mode keeps the number and later reports
    // the letter's or the last character's position.
    if (!r.tookDigit) {
        const int at = r.letter >= 0 ? r.letter : r.n - 1;
        if (mode == NUMBER_STRICT) {
            m_lastError = _("Error: lack of digits");
            return at;
        }
        r.soft = at;
    }
    wrong = ReadExponentPart(r);
    if (wrong >= 0) return wrong;
    // The negative sub-style yields a negative number whether or not its picture has a sign; one
    // minus goes in front either way.
    if (!r.positive || which == 2) r.mantissa.insert(r.mantissa.begin(), m_minus);
    out = r.mantissa;
    if (mode == NUMBER_STRICT || r.soft < 0) {
        m_lastError.clear();
        return -1;
    }
    // A lenient reading with a soft fault returns that fault's position, yet leaves the number in
    // out and the message in m_lastError.
    return r.soft;
}

int wxNumberStyleFormatter::WhatToDoWithThisChar(int mandatory, bool force, int& remaining, wchar_t c,
                                                 wchar_t p, int code, int mode, bool& positive,
                                                 bool& expPositive, bool& takeInput, bool& takePicture)
{
    // Returns 1 when c is a digit taken for the number, -1 when the walk moves on, and 0 for a
    // fault. The size of mandatory is the number of required positions the walk has yet to reach,
    // and remaining is the number of digits not yet read.
    takeInput = takePicture = false;
    const int a = std::abs(mandatory);
    const bool digit = IsDigitChar(c);
    // Lenient mode passes over any character except a sign or the end.
    const bool skippable = mode == NUMBER_LENIENT && c != 0 && !IsSign(c);
    int decision = 0;
    switch (code) {
    case NP_DIGIT_OPTIONAL:
    case NP_DIGITS_ANY:
        // An optional position is skipped when the digits left are all owed to required positions
        // ahead: with one required position ahead and one digit left, the digit is kept for that
        // position.
        if (a >= remaining) {
            takePicture = true;
            decision = -1;
        } else if (digit) {
            takeInput = true;
            // '*' keeps its picture position, taking digit after digit, until only one more digit
            // than the required positions ahead remains; it takes that one as its last and moves
            // on.
            takePicture = code == NP_DIGIT_OPTIONAL || remaining - a == 1;
            decision = 1;
        } else if (skippable) {
            takeInput = true;
            decision = -1;
        }
        break;
    case NP_DIGIT_ZERO:
    case NP_DIGIT_FILL:
        if (digit) {
            takeInput = takePicture = true;
            decision = 1;
        } else if (c == p && c != 0) {
            takeInput = takePicture = true;
            decision = -1;
        } else if (skippable) {
            takeInput = true;
            decision = -1;
        }
        break;
    case NP_SIGN_ALWAYS:
    case NP_EXP_SIGN_ALWAYS:
        if (c == m_minus || c == m_plus) {
            if (c == m_minus) (code == NP_SIGN_ALWAYS ? positive : expPositive) = false;
            takeInput = takePicture = true;
            decision = -1;
        } else if (mode == NUMBER_LENIENT && c != 0 && !digit) {
            takeInput = true;
            decision = -1;
        }
        break;
    case NP_SIGN_NEGATIVE:
    case NP_EXP_SIGN_GIVEN:
        if (c == m_minus) {
            (code == NP_SIGN_NEGATIVE ? positive : expPositive) = false;
            takeInput = takePicture = true;
        } else if (digit || mode == NUMBER_STRICT || c == 0) {
            takePicture = true;
        } else {
            takeInput = true;
        }
        decision = -1;
        break;
    case NP_LITERAL:
        // A literal that is not forced is skipped when the required positions ahead can take all
        // remaining digits, so no digit depends on it.
        if (a >= remaining && !force) {
            takePicture = true;
            decision = -1;
        } else if (c == p && c != 0) {
            takeInput = takePicture = true;
            // A literal that is a digit was counted in remaining, so matching it uses one up.
            if (digit) --remaining;
            decision = -1;
        } else if (mode == NUMBER_LENIENT) {
            takePicture = true;
            takeInput = c != 0 && !digit && !IsSign(c);
            decision = -1;
        }
        break;
    case NP_DECIMAL_SEPARATOR:
        takePicture = true;
        // The separator's characters are stepped over in the picture; lenient mode also takes a
        // matching character from the text.
        takeInput = mode == NUMBER_LENIENT && c == p;
        decision = -1;
        break;
    default:
        break;
    }
    // An answer to move on must advance the text or the picture; one that does neither is turned
    // into a fault.
    if (decision != 0 && !takeInput && !takePicture) {
        m_lastError = _("Code error at unformatting. Contact developer");
        wxFAIL_MSG(m_lastError);
        return 0;
    }
    return decision;
}
