#include "units/number_style.h"

#include <algorithm>
#include <cstdlib>

#include <wx/debug.h>
#include <wx/intl.h>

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
    if (style.empty()) {
        m_lastError = _("\nNo style");
        wxFAIL_MSG(m_lastError);
        return 0;
    }
    if (style == m_style) return -1;
    m_lastError.clear();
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
        if (i == 0 || !m_subStyles[i].picture.empty()) PrepareSubStyle(m_subStyles[i]);
    }
    m_style = style;
    m_lastError.clear();
    return -1;
}

int wxNumberStyleFormatter::ParseStyle(const std::wstring& style, wxNumberSubStyle (&parsed)[3],
                                       wxString& error) const
{
    const int length = static_cast<int>(style.size());
    int which = 0;
    bool inSeparator = false, inDecimal = false, inExponent = false, groupOpen = false, groupClosed = false;
    bool hasDigit = false, digitSinceBoundary = false, numberSign = false, exponentSign = false;
    bool hashGiven = false, starGiven = false;
    wchar_t delimiter = 0;
    auto fail = [&error](const wxString& message, int position) {
        error = message;
        return position;
    };
    auto startSubStyle = [&] {
        inSeparator = inDecimal = inExponent = groupOpen = groupClosed = false;
        hasDigit = digitSinceBoundary = numberSign = exponentSign = hashGiven = starGiven = false;
    };
    for (int i = 0; i < length; ++i) {
        wxNumberSubStyle& s = parsed[which];
        const wchar_t c = style[i];
        auto add = [&s](wchar_t picture, int code) {
            s.picture.push_back(picture);
            s.codes.push_back(code);
        };
        const int next = s.Length();
        if (inSeparator) {
            if (c == L';') return fail(_("\nBad style: 'styles separator'"), i);
            if (c == delimiter) {
                if (s.decimalSeparator.empty()) return fail(_("\nBad style: decimal separator"), i);
                inSeparator = false;
                hashGiven = starGiven = false;
                digitSinceBoundary = false;
            } else {
                add(c, NP_DECIMAL_SEPARATOR);
                s.decimalSeparator.push_back(c);
            }
            continue;
        }
        const bool inDecimalPart = inDecimal && !inExponent;
        switch (c) {
        case L'@':
            if (i + 1 >= length) return fail(_("\nBad style: unexpected '@' at end"), i);
            add(style[++i], NP_LITERAL);
            break;
        case L'[':
            if (hasDigit || groupOpen || groupClosed || inDecimal || inExponent)
                return fail(_("\nBad style: 'group'"), i);
            s.groupStart = next;
            groupOpen = true;
            digitSinceBoundary = false;
            break;
        case L']':
            if (!groupOpen || groupClosed || inDecimal || inExponent || !digitSinceBoundary)
                return fail(_("\nBad style: 'group'"), i);
            s.groupEnd = next;
            groupOpen = false;
            groupClosed = true;
            digitSinceBoundary = false;
            break;
        case L'.':
            if (inDecimal || inExponent || groupOpen) return fail(_("\nBad style: 'decimal separator'"), i);
            if (i + 1 >= length) return fail(_("\nBad style: unexpected '.' at end"), i);
            delimiter = style[++i];
            s.decimalPosition = next;
            inDecimal = inSeparator = true;
            digitSinceBoundary = false;
            break;
        case L'+':
        case L'-': {
            const bool always = c == L'+';
            if (inExponent && !exponentSign) {
                add(c, always ? NP_EXP_SIGN_ALWAYS : NP_EXP_SIGN_GIVEN);
                exponentSign = true;
            } else if (inExponent) {
                if (numberSign) return fail(_("\nBad style: 'many signs'"), i);
                add(c, always ? NP_SIGN_ALWAYS : NP_SIGN_NEGATIVE);
                numberSign = true;
            } else {
                if (groupOpen) return fail(_("\nBad style: 'sign inside group'"), i);
                if (numberSign) return fail(_("\nBad style: 'sign'"), i);
                add(c, always ? NP_SIGN_ALWAYS : NP_SIGN_NEGATIVE);
                numberSign = true;
            }
            break;
        }
        case L'E':
        case L'e':
        case L'S':
        case L's':
        case L'N':
        case L'n': {
            if (!hasDigit || inExponent || groupOpen) return fail(_("\nBad style: 'exponential'"), i);
            const bool upper = c == L'E' || c == L'S' || c == L'N';
            s.exponentPosition = next;
            add(upper ? L'E' : L'e', upper ? NP_EXPONENT_UPPER : NP_EXPONENT_LOWER);
            s.notation = (c == L'E' || c == L'e')   ? NOTATION_PLAIN
                         : (c == L'S' || c == L's') ? NOTATION_SCIENTIFIC
                                                    : NOTATION_ENGINEERING;
            inExponent = true;
            hashGiven = starGiven = false;
            digitSinceBoundary = false;
            break;
        }
        case L'b':
        case L'0':
            if (c == L'b' && i + 1 >= length) return fail(_("\nBad style: unexpected 'b' at end"), i);
            if (inDecimalPart && (hashGiven || starGiven))
                return fail(c == L'b' ? _("\nBad style: 'b' after '#' or '*' in decimal part")
                                      : _("\nBad style: '0' after '#' or '*' in decimal part'"),
                            i);
            if (c == L'b')
                add(style[++i], NP_DIGIT_FILL);
            else
                add(L'0', NP_DIGIT_ZERO);
            if (inDecimalPart) {
                s.mandatoryDecimal = true;
                ++s.decimalDigitCount;
            } else if (inExponent) {
                s.mandatoryExponent = true;
            }
            hasDigit = digitSinceBoundary = true;
            break;
        case L'#':
            if (inDecimalPart && starGiven) return fail(_("\nBad style: '#' after '*' in decimal part'"), i);
            add(L'#', NP_DIGIT_OPTIONAL);
            if (inDecimalPart) ++s.decimalDigitCount;
            hasDigit = digitSinceBoundary = hashGiven = true;
            break;
        case L'*':
            if (!inDecimal && !inExponent) return fail(_("\nBad style: '*' not allowed in integer part"), i);
            if (inDecimalPart && (hashGiven || starGiven))
                return fail(_("\nBad style: '*' after '#' or '*' in decimal part"), i);
            if (inExponent && digitSinceBoundary)
                return fail(_("\nBad style: '*' after digit in exponential part"), i);
            add(L'*', NP_DIGITS_ANY);
            if (inDecimalPart) s.decimalDigitCount = -1;
            hasDigit = digitSinceBoundary = starGiven = true;
            break;
        case L';':
            if (s.picture.empty() || groupOpen || (inExponent && !digitSinceBoundary))
                return fail(_("\nBad style: 'styles separator'"), i);
            if (which == 2) return fail(_("\nBad style: 'too many styles separators'"), i);
            if (!hasDigit) return fail(_("\nBad style: 'no digit before styles separator'"), i);
            ++which;
            startSubStyle();
            break;
        default:
            add(c, NP_LITERAL);
            break;
        }
    }
    if (inSeparator || groupOpen || (inExponent && !digitSinceBoundary))
        return fail(_("\nBad style: 'unexpected style's end'"), length);
    if (which < 2 && !hasDigit) return fail(_("\nBad style: 'no digit in [sub]style'"), length);
    return -1;
}

void wxNumberStyleFormatter::PrepareSubStyle(wxNumberSubStyle& s) const
{
    const int length = s.Length();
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
    s.suffixStart = length;
    while (s.suffixStart > 0) {
        const int code = s.codes[s.suffixStart - 1];
        if (code != NP_SIGN_ALWAYS && code != NP_SIGN_NEGATIVE && code != NP_LITERAL) break;
        --s.suffixStart;
    }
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
        if (!counts && digitPicture)
            counts = code == NP_DIGIT_FILL || !digitBefore || mandatoryBefore || decimalPart;
        // A literal digit repeated with the group is not required on its own.
        if (counts && code == NP_LITERAL && s.HasGroup() && i >= s.groupStart && i < s.groupEnd &&
            !mandatoryBefore)
            counts = false;
        if (counts) ++count;
        s.mandatory[i] = counts ? -count : count;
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
    if (length == 0) return -1;
    bool inExponent = false, digitInPart = false, point = false;
    int letter = -1, exponentDigits = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = s[i];
        if (IsSign(c)) {
            if (inExponent ? i == letter + 1 : i == 0) continue;
            return i;
        }
        if (IsExponentLetter(c)) {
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
    return digitInPart ? -1 : length - 1;
}

void wxNumberStyleFormatter::NormaliseNumber(wxNumberDigits& number) const
{
    std::wstring s = number.digits.ToStdWstring();
    number.positive = true;
    if (!s.empty() && IsSign(s[0])) {
        number.positive = s[0] != m_minus;
        s.erase(0, 1);
    }
    long long exponent = 0;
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
        exponent = valid ? (negative ? -value : value) : 0;
    }
    const size_t point = s.find(m_point);
    if (point != std::wstring::npos) {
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
    if (mantissa.find_first_of(L"123456789") == std::wstring::npos) {
        text = wxString(m_zero);
        return;
    }
    size_t zeros = 0;
    while (zeros < mantissa.size() && mantissa[zeros] == m_zero)
        ++zeros;
    std::wstring body = mantissa;
    const size_t point = mantissa.find(m_point);
    if ((flags & TRIM_TRAILING_DECIMAL_ZEROS) && point != std::wstring::npos) {
        size_t last = body.size();
        while (last > point + 1 && body[last - 1] == m_zero)
            --last;
        body.erase(last);
    }
    if (flags & TRIM_LEADING_ZEROS) {
        body.erase(0, std::min(zeros, body.size()));
        if (body.empty() || body[0] == m_point) body.insert(body.begin(), m_zero);
    }
    text = wxString(s.substr(0, sign) + body + s.substr(letter));
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {
// Adds one at the last digit of text, carrying to the left over points and signs. True when the
// carry ran past the first digit (every digit was 9), in which case a '1' was put in front.
bool CarryUp(std::wstring& text)
{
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
    if (number.empty()) return -1;
    const std::wstring input = number.ToStdWstring();
    if (m_style.empty()) {
        m_lastError = _("No style. No format done");
        return static_cast<int>(input.size());
    }
    size_t first = 0, last = input.size();
    while (first < last && wxIsspace(input[first]))
        ++first;
    while (last > first && wxIsspace(input[last - 1]))
        --last;
    if (first == last) return -1;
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
    if (mode == NUMBER_STRICT && !m_subStyles[1].picture.empty())
        styles = m_subStyles[2].picture.empty() ? 2 : 3;
    int which = 1;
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
    const bool round = rounding != 0 && decimals >= 0;
    if (number.empty() || (!round && s.notation <= NOTATION_PLAIN)) return;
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
        while (digits.size() < integers)
            digits.push_back(m_zero);
        if (round) {
            const size_t keep = integers + static_cast<size_t>(decimals);
            if (digits.size() > keep) {
                const wchar_t dropped = digits[keep];
                digits.resize(keep);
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
        if (digits.size() > integers)
            rebuilt += m_point + digits.substr(integers);
        else if (number.find(m_point) != std::wstring::npos)
            rebuilt.push_back(m_point);
        rebuilt.push_back(m_expUpper);
        rebuilt += std::to_wstring(exponent);
        number = rebuilt;
        return;
    }
    const size_t point = number.find(m_point);
    if (point == std::wstring::npos) return;
    const size_t cut = point + 1 + static_cast<size_t>(decimals);
    if (number.size() <= cut) return;
    size_t letter = std::wstring::npos;
    for (size_t i = point; i < number.size(); ++i)
        if (IsExponentLetter(number[i])) {
            letter = i;
            break;
        }
    if (letter != std::wstring::npos && letter <= cut) return;
    const std::wstring tail = letter != std::wstring::npos ? number.substr(letter) : std::wstring();
    const wchar_t dropped = number[cut];
    std::wstring head = number.substr(0, cut);
    if (dropped >= L'5' && dropped <= L'9') CarryUp(head);
    number = head + tail;
}

int wxNumberStyleFormatter::ApplySubStyle(int which, const std::wstring& p, std::wstring& out)
{
    const wxNumberSubStyle& s = m_subStyles[which - 1];
    const int length = static_cast<int>(p.size());
    const int picture = s.Length();
    const size_t pointAt = p.find(m_point);
    const int point = pointAt == std::wstring::npos ? -1 : static_cast<int>(pointAt);
    int letter = -1;
    for (int i = length - 1; i > point; --i)
        if (IsExponentLetter(p[i])) {
            letter = i;
            break;
        }
    const bool negative = length > 0 && p[0] == m_minus;
    const int integerEnd = point >= 0 ? point : (letter >= 0 ? letter : length);
    std::wstring integers;
    for (int i = 0; i < integerEnd; ++i)
        if (IsDigitChar(p[i])) integers.push_back(p[i]);
    std::wstring decimals;
    if (point >= 0)
        for (int i = point + 1; i < (letter >= 0 ? letter : length); ++i)
            if (IsDigitChar(p[i])) decimals.push_back(p[i]);

    auto sign = [&](int code, std::wstring& to) {
        if (code == NP_SIGN_ALWAYS) to.push_back(negative ? m_minus : m_plus);
        if (code == NP_SIGN_NEGATIVE && negative) to.push_back(m_minus);
    };

    // Integer part, built from the right.
    std::wstring reversed;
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
                sign(code, reversed);
            }
            const bool remain = placed ? d > 0 : true;
            if (s.HasGroup() && j == s.groupStart && remain)
                j = s.groupEnd - 1;
            else
                --j;
        }
    }
    // Mandatory positions on the left still show their zeros or fill characters.
    int leftmost = -1;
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
                sign(code, reversed);
        }
    }
    if (s.HasGroup() && j >= s.groupStart) j = s.groupStart - 1;
    int leadEnd = 0;
    while (leadEnd < picture && (s.codes[leadEnd] == NP_SIGN_ALWAYS || s.codes[leadEnd] == NP_SIGN_NEGATIVE ||
                                 s.codes[leadEnd] == NP_LITERAL))
        ++leadEnd;
    for (; j >= 0; --j) {
        const int code = s.codes[j];
        if (code == NP_LITERAL && j < leadEnd)
            reversed.push_back(s.picture[j]);
        else
            sign(code, reversed);
    }
    out.assign(reversed.rbegin(), reversed.rend());

    // Decimal part, left to right.
    bool decimalRan = false;
    int endReached = 0;
    if ((s.HasSeparator() && point >= 0) || s.mandatoryDecimal) {
        decimalRan = true;
        out += s.decimalSeparator;
        const int end = s.HasExponent() ? s.exponentPosition : picture;
        size_t next = 0;
        int k = s.decimalPosition + static_cast<int>(s.decimalSeparator.size());
        for (; k < end; ++k) {
            const int code = s.codes[k];
            const bool have = next < decimals.size();
            switch (code) {
            case NP_DIGITS_ANY:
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
            case NP_LITERAL: {
                bool optionalFirst = false;
                for (int r = k + 1; r < picture; ++r) {
                    const int after = s.codes[r];
                    if (after == NP_DIGIT_OPTIONAL) {
                        optionalFirst = true;
                        break;
                    }
                    if (after == NP_DIGIT_ZERO || after == NP_DIGIT_FILL || after == NP_EXPONENT_UPPER ||
                        after == NP_EXPONENT_LOWER)
                        break;
                }
                if (have || !optionalFirst) out.push_back(s.picture[k]);
                break;
            }
            default:
                sign(code, out);
                break;
            }
        }
        endReached = k;
    }

    // Exponent part, built from the right.
    bool exponentLaid = false;
    if (letter >= 0 && !s.HasExponent()) {
        m_lastError = _("Error: style has not exponential");
        out.clear();
        return letter;
    }
    if (s.HasExponent() && (letter >= 0 || s.mandatoryExponent)) {
        exponentLaid = true;
        out.push_back(s.codes[s.exponentPosition] == NP_EXPONENT_LOWER ? m_expLower : m_expUpper);
        wchar_t given = 0;
        std::wstring digits;
        if (letter >= 0) {
            int i = letter + 1;
            if (i < length && IsSign(p[i])) given = p[i++];
            for (; i < length; ++i)
                if (IsDigitChar(p[i])) digits.push_back(p[i]);
        }
        int firstMandatory = -1, firstDigit = -1;
        for (int k = s.exponentPosition + 1; k < picture; ++k) {
            const int code = s.codes[k];
            if (firstMandatory < 0 && (code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL)) firstMandatory = k;
            if (firstDigit < 0 && code >= NP_DIGIT_OPTIONAL && code <= NP_DIGITS_ANY) firstDigit = k;
        }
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
                text.push_back(given == m_minus ? m_minus : m_plus);
                break;
            case NP_EXP_SIGN_GIVEN:
                if (given) text.push_back(given);
                break;
            case NP_LITERAL:
                if ((firstMandatory >= 0 && k >= firstMandatory) || remaining > 0 || k < firstDigit)
                    text.push_back(s.picture[k]);
                break;
            default:
                sign(code, text);
                break;
            }
        }
        if (remaining > 0) {
            m_lastError = _("Error: too many digits in exponential");
            out.clear();
            return length - 1;
        }
        out.append(text.rbegin(), text.rend());
    }

    // Trailing signs and literals not reached by the walks above.
    int end = 0;
    if (exponentLaid || (!s.HasSeparator() && !s.HasExponent()))
        end = picture;
    else if (decimalRan)
        end = endReached;
    if (end < picture)
        for (int k = std::max(end, s.suffixStart); k < picture; ++k) {
            if (s.codes[k] == NP_LITERAL)
                out.push_back(s.picture[k]);
            else
                sign(s.codes[k], out);
        }
    m_lastError.clear();
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Reading

int wxNumberStyleFormatter::UnFormat(const wxString& text, wxString& out, int mode)
{
    out.clear();
    m_lastError.clear();
    if (text.empty()) return -1;
    const std::wstring input = text.ToStdWstring();
    if (m_style.empty()) {
        m_lastError = _("No style. No unformat done");
        return static_cast<int>(input.size());
    }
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
    m_lastError = error[chosen];
    return position[chosen];
}

int wxNumberStyleFormatter::UnFormatSubStyle(int which, const std::wstring& in, std::wstring& out, int mode)
{
    const wxNumberSubStyle& s = m_subStyles[which - 1];
    const int n = static_cast<int>(in.size());
    out.clear();
    m_lastError = _("Error in input string");
    bool positive = true, expPositive = true, tookDigit = false;
    int soft = -1;
    bool takeInput = false, takePicture = false;
    // Steps of a walk that take no input are bounded by the picture, so no walk can loop.
    const int stallLimit = 2 * s.Length() + 4;

    // Decimal separator: the whole text, or in lenient mode two of its characters in a row.
    int sepAt = -1, sepLength = 0;
    if (s.HasSeparator()) {
        const size_t found = in.find(s.decimalSeparator);
        if (found != std::wstring::npos) {
            sepAt = static_cast<int>(found);
            sepLength = static_cast<int>(s.decimalSeparator.size());
        } else if (mode == NUMBER_LENIENT) {
            for (size_t k = 0; k + 1 < s.decimalSeparator.size(); ++k) {
                const size_t part = in.find(s.decimalSeparator.substr(k, 2));
                if (part != std::wstring::npos) {
                    sepAt = static_cast<int>(part);
                    sepLength = 2;
                    break;
                }
            }
        }
    }
    const bool sepWhole = sepAt >= 0 && sepLength == static_cast<int>(s.decimalSeparator.size());
    const int afterSep = sepAt < 0 ? 0 : (sepWhole ? sepAt + sepLength : sepAt + 1);

    // Exponent letter, searched from the end.
    int letter = -1;
    if (s.HasExponent()) {
        for (int i = n - 1; i >= afterSep; --i) {
            if (!IsExponentLetter(in[i])) continue;
            const bool digitAfter = (i + 1 < n && IsDigitChar(in[i + 1])) ||
                                    (i + 2 < n && IsSign(in[i + 1]) && IsDigitChar(in[i + 2]));
            if (mode == NUMBER_LENIENT || digitAfter) letter = i;
            break;
        }
        if (letter < 0 && (s.mandatoryExponent || s.notation >= NOTATION_SCIENTIFIC)) {
            m_lastError = _("Exponential part required");
            return n;
        }
    }

    // Suffix, read from the right.
    int pictureEnd = s.Length();
    int inputEnd = n;
    if (s.suffixStart < pictureEnd) {
        const int low = letter >= 0 ? letter + 1 : afterSep;
        int i = n - 1, j = pictureEnd - 1, stall = 0;
        while (j >= s.suffixStart) {
            const wchar_t c = i >= low ? in[i] : 0;
            if (c == 0 || IsDigitChar(c)) {
                if (mode == NUMBER_STRICT) {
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
            if (WhatToDoWithThisChar(0, true, none, c, s.picture[j], s.codes[j], mode, positive, expPositive,
                                     takeInput, takePicture) == 0)
                return i;
            if (takeInput) --i;
            if (takePicture) --j;
            stall = takeInput ? 0 : stall + 1;
            if (stall > stallLimit) return std::max(i, 0);
        }
        pictureEnd = s.suffixStart;
        inputEnd = std::max(i + 1, 0);
        if (pictureEnd == 0 && inputEnd == 0) {
            out = std::wstring(1, m_zero);
            m_lastError.clear();
            return -1;
        }
    }

    // Integer part, right to left.
    int integerEnd = sepAt >= 0 ? sepAt : (letter >= 0 ? letter : inputEnd);
    integerEnd = std::min(integerEnd, inputEnd);
    int jStart = s.HasSeparator() ? s.decimalPosition - 1
                                  : (s.HasExponent() ? s.exponentPosition - 1 : pictureEnd - 1);
    jStart = std::min(jStart, pictureEnd - 1);
    int remaining = 0;
    for (int i = 0; i < integerEnd; ++i)
        if (IsDigitChar(in[i])) ++remaining;
    const int required = jStart >= 0 ? std::abs(s.Mandatory(jStart)) : 0;
    const int prefix = s.prefixEnd >= 0 ? std::abs(s.Mandatory(s.prefixEnd)) : 0;
    const int lastInteger = integerEnd > 0 ? integerEnd - 1 : n;
    if (integerEnd == 0 && required > 0) {
        m_lastError = _("Digits needed");
        return lastInteger;
    }
    if (remaining < required && (mode == NUMBER_STRICT || remaining < required - prefix)) {
        m_lastError = _("More digits required");
        return lastInteger;
    }
    std::wstring integers;
    {
        int i = integerEnd - 1, j = jStart, stall = 0;
        while (i >= 0 && j >= 0) {
            const int count = s.Mandatory(j);
            const bool force = prefix < std::abs(count) || j <= s.prefixEnd;
            const int decision =
                WhatToDoWithThisChar(count, force, remaining, in[i], s.picture[j], s.codes[j], mode, positive,
                                     expPositive, takeInput, takePicture);
            if (decision == 0) return i;
            if (decision == 1) {
                integers.insert(integers.begin(), in[i]);
                --remaining;
                tookDigit = true;
            }
            if (takeInput) --i;
            if (takePicture) {
                if (s.HasGroup() && j == s.groupStart && remaining > 0) {
                    j = remaining > prefix ? s.groupEnd - 1 : j - 1;
                } else if (s.HasGroup() && j > s.groupStart && j < s.groupEnd && remaining <= prefix) {
                    bool mandatoryInGroup = false;
                    for (int k = s.groupStart; k < j; ++k)
                        if (s.codes[k] == NP_DIGIT_ZERO || s.codes[k] == NP_DIGIT_FILL)
                            mandatoryInGroup = true;
                    j = mandatoryInGroup ? j - 1 : s.groupStart - 1;
                } else {
                    --j;
                }
            }
            stall = takeInput ? 0 : stall + 1;
            if (stall > stallLimit) return i;
        }
        if (j < 0 && i >= 0 && !(mode == NUMBER_LENIENT && remaining == 0)) {
            m_lastError = _("Error: too many digits or chars");
            return i;
        }
        if (i < 0)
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
                if (mode == NUMBER_STRICT && code == NP_LITERAL &&
                    (k <= s.prefixEnd || s.Mandatory(k) != 0)) {
                    m_lastError = _("More chars required");
                    return 0;
                }
            }
    }
    std::wstring mantissa = integers;

    // Decimal part, left to right.
    if (sepAt < 0 && s.mandatoryDecimal) {
        m_lastError = _("Decimal part required");
        return lastInteger;
    }
    if (sepAt >= 0 && s.HasSeparator() && sepAt < inputEnd) {
        mantissa.push_back(m_point);
        const int decimalEnd = std::max(afterSep, letter >= 0 ? std::min(letter, inputEnd) : inputEnd);
        remaining = 0;
        for (int i = afterSep; i < decimalEnd; ++i)
            if (IsDigitChar(in[i])) ++remaining;
        const int kStart = s.decimalPosition + static_cast<int>(s.decimalSeparator.size());
        const int kEnd =
            std::max(kStart, s.HasExponent() ? std::min(s.exponentPosition, pictureEnd) : pictureEnd);
        const int total = kEnd > kStart ? std::abs(s.Mandatory(kEnd - 1)) : 0;
        int afterLastDigit = kStart;
        for (int k = kStart; k < kEnd; ++k)
            if (s.codes[k] >= NP_DIGIT_OPTIONAL && s.codes[k] <= NP_DIGITS_ANY) afterLastDigit = k + 1;
        const int tail = total - std::abs(s.Mandatory(afterLastDigit - 1));
        int i = afterSep, k = kStart, stall = 0;
        while (true) {
            const int left = total - std::abs(s.Mandatory(k - 1)); // required positions from k on
            if (i >= decimalEnd) {
                if (k >= kEnd) break;
                if (left > tail || (mode == NUMBER_STRICT && k >= afterLastDigit)) {
                    m_lastError = _("Error in input string");
                    return i;
                }
                ++k;
                continue;
            }
            if (k >= kEnd) {
                if (mode == NUMBER_LENIENT && remaining == 0) break;
                m_lastError = _("Error in input string");
                return i;
            }
            const bool force = left > tail || k >= afterLastDigit;
            const int decision =
                WhatToDoWithThisChar(total - std::abs(s.Mandatory(k)), force, remaining, in[i], s.picture[k],
                                     s.codes[k], mode, positive, expPositive, takeInput, takePicture);
            if (decision == 0) return i;
            if (decision == 1) {
                mantissa.push_back(in[i]);
                --remaining;
                tookDigit = true;
            }
            if (takeInput) ++i;
            if (takePicture) ++k;
            stall = takeInput ? 0 : stall + 1;
            if (stall > stallLimit) return i;
        }
    }

    if (!tookDigit) {
        const int at = letter >= 0 ? letter : n - 1;
        if (mode == NUMBER_STRICT) {
            m_lastError = _("Error: lack of digits");
            return at;
        }
        soft = at;
    }

    // Exponent part, right to left.
    if (letter >= 0 && s.HasExponent() && letter < inputEnd) {
        if (mode == NUMBER_STRICT && s.notation >= NOTATION_SCIENTIFIC) {
            if (integers.empty() || integers.size() > 3) {
                m_lastError = _("Error: wrong integer digits for this notation");
                return 0;
            }
            const int value = std::stoi(integers);
            if (value == 0 || (s.notation == NOTATION_SCIENTIFIC && value > 9)) {
                m_lastError = _("Error: wrong integer value for this notation");
                return 0;
            }
        }
        remaining = 0;
        for (int i = letter + 1; i < inputEnd; ++i)
            if (IsDigitChar(in[i])) ++remaining;
        int firstDigit = pictureEnd;
        for (int k = s.exponentPosition + 1; k < pictureEnd; ++k)
            if (s.codes[k] >= NP_DIGIT_OPTIONAL && s.codes[k] <= NP_DIGITS_ANY) {
                firstDigit = k;
                break;
            }
        const int beforeDigits = firstDigit - 1;
        const int base = std::abs(s.Mandatory(beforeDigits));
        std::wstring digits;
        int i = inputEnd - 1, j = pictureEnd - 1, stall = 0;
        while (i > letter && j > s.exponentPosition) {
            const int count = s.Mandatory(j);
            const bool force = std::abs(count) > base || j <= beforeDigits;
            const int decision =
                WhatToDoWithThisChar(count, force, remaining, in[i], s.picture[j], s.codes[j], mode, positive,
                                     expPositive, takeInput, takePicture);
            if (decision == 0) return i;
            if (decision == 1) {
                digits.insert(digits.begin(), in[i]);
                --remaining;
            }
            if (takeInput) --i;
            if (takePicture) --j;
            stall = takeInput ? 0 : stall + 1;
            if (stall > stallLimit) return i;
        }
        if (j == s.exponentPosition && i > letter && !(mode == NUMBER_LENIENT && remaining == 0)) {
            m_lastError = _("Error: too many digits or chars");
            return i;
        }
        if (i == letter)
            for (int k = j; k > s.exponentPosition; --k) {
                const int code = s.codes[k];
                if (code == NP_DIGIT_ZERO || code == NP_DIGIT_FILL) {
                    m_lastError = _("More digits or chars required in exponential");
                    return i;
                }
                if (code == NP_SIGN_ALWAYS || code == NP_EXP_SIGN_ALWAYS) {
                    m_lastError = _("Sign required");
                    return i;
                }
                if (mode == NUMBER_STRICT && code == NP_LITERAL &&
                    (k <= beforeDigits || s.Mandatory(k) != 0)) {
                    m_lastError = _("More chars required");
                    return i;
                }
            }
        if (digits.empty()) {
            if (mode == NUMBER_STRICT) {
                m_lastError = _("Error: lack of exponential digits");
                return letter + 1;
            }
            if (soft < 0 || letter + 1 < soft) soft = letter + 1;
        } else if (mode == NUMBER_STRICT && s.notation == NOTATION_ENGINEERING) {
            int sum = 0;
            for (wchar_t d : digits)
                sum += d - L'0';
            if (sum % 3 != 0) {
                m_lastError = _("Error: exponent for engineering notation");
                return letter + 1;
            }
        }
        mantissa.push_back(m_expUpper);
        if (!expPositive) mantissa.push_back(m_minus);
        mantissa += digits;
    }

    if (!positive || which == 2) mantissa.insert(mantissa.begin(), m_minus);
    out = mantissa;
    if (mode == NUMBER_STRICT || soft < 0) {
        m_lastError.clear();
        return -1;
    }
    return soft;
}

int wxNumberStyleFormatter::WhatToDoWithThisChar(int mandatory, bool force, int& remaining, wchar_t c,
                                                 wchar_t p, int code, int mode, bool& positive,
                                                 bool& expPositive, bool& takeInput, bool& takePicture)
{
    takeInput = takePicture = false;
    const int a = std::abs(mandatory);
    const bool digit = IsDigitChar(c);
    const bool skippable = mode == NUMBER_LENIENT && c != 0 && !IsSign(c);
    int decision = 0;
    switch (code) {
    case NP_DIGIT_OPTIONAL:
    case NP_DIGITS_ANY:
        if (a >= remaining) {
            takePicture = true;
            decision = -1;
        } else if (digit) {
            takeInput = true;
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
        if (a >= remaining && !force) {
            takePicture = true;
            decision = -1;
        } else if (c == p && c != 0) {
            takeInput = takePicture = true;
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
        takeInput = mode == NUMBER_LENIENT && c == p;
        decision = -1;
        break;
    default:
        break;
    }
    if (decision != 0 && !takeInput && !takePicture) {
        m_lastError = _("Code error at unformatting. Contact developer");
        wxFAIL_MSG(m_lastError);
        return 0;
    }
    return decision;
}
