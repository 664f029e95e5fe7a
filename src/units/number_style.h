// Number styles: a small picture language that lays plain number texts out ("1,234.50", "(12.50)",
// "1.23E+03") and reads texts laid out that way back. Everything works on text: no number is ever
// turned into a machine number, so no value is too large or too precise to be shown or read.
//
// A plain number is an optional sign, digits with at most one point, and an optional exponent:
// 1234.5, -0.25, 1.5E-12. A style has one to three sub-styles separated by ';' (positive, negative,
// zero); within one: '#' optional digit, '0' digit shown as 0 when missing, 'b' + c digit shown as c
// when missing, '*' any number of digits (decimals and exponent only), '[' ']' a group repeated to the
// left (thousands), '.' + delimiter + text + delimiter the decimal separator text, '+' / '-' a sign
// always / only when negative, E S N (or e s n) the exponent in plain, scientific or engineering
// notation, '@' + c the literal c; any other character is shown as it is.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

enum wxNumberPictureCode : int
{
    NP_DIGIT_OPTIONAL = 1,
    NP_DIGIT_ZERO = 2,
    NP_DIGIT_FILL = 3,
    NP_DIGITS_ANY = 4,
    NP_SIGN_ALWAYS = 5,
    NP_SIGN_NEGATIVE = 6,
    NP_EXP_SIGN_ALWAYS = 7,
    NP_EXP_SIGN_GIVEN = 8,
    NP_LITERAL = 9,
    NP_DECIMAL_SEPARATOR = 10,
    NP_EXPONENT_UPPER = 11,
    NP_EXPONENT_LOWER = 12,
};

enum : int
{
    NOTATION_NONE = 0,
    NOTATION_PLAIN = 1,
    NOTATION_SCIENTIFIC = 2,
    NOTATION_ENGINEERING = 3,
};

// Modes of Format and UnFormat.
enum : int
{
    NUMBER_STRICT = 1,  // the text must be laid out exactly; all sub-styles are tried
    NUMBER_LENIENT = 2, // text being typed: stray characters skipped; first sub-style only
};

// Flags of TrimNumber.
enum : int
{
    TRIM_LEADING_ZEROS = 0x4,
    TRIM_TRAILING_DECIMAL_ZEROS = 0x8,
};

// One parsed sub-style: one picture character and one code per position.
struct wxNumberSubStyle
{
    std::wstring picture;
    int groupStart = 0;
    int groupEnd = 0; // 0: no group
    std::wstring decimalSeparator;
    int decimalPosition = 0;
    int exponentPosition = 0;
    int notation = NOTATION_NONE;
    std::vector<int> codes;
    // Per position before the suffix: negative where a digit must be given; the magnitude counts
    // such positions of the segment (integer, decimal, exponent part) up to this one.
    std::vector<int> mandatory;
    int suffixStart = 0; // first of the trailing signs and literals (picture length when none)
    int prefixEnd = -1;  // last position before the first digit, separator, exponent or group
    bool mandatoryDecimal = false;
    bool mandatoryExponent = false;
    int decimalDigitCount = 0; // -1 when the decimals have '*'

    int Length() const { return static_cast<int>(picture.size()); }
    bool HasGroup() const { return groupEnd != 0; }
    bool HasSeparator() const { return !decimalSeparator.empty(); }
    bool HasExponent() const { return notation != NOTATION_NONE; }
    int Code(int i) const { return i >= 0 && i < Length() ? codes[i] : 0; }
    int Mandatory(int i) const;
};

// A number in normalised form: 1234.5 is digits 12345, positive, exponent 3.
struct wxNumberDigits
{
    wxString digits; // significant digits without leading zeros ("0" for zero)
    bool positive = true;
    int exponent = 0; // decimal exponent of the first digit
};

class wxNumberStyleFormatter
{
public:
    // Exponents of plain numbers are refused beyond this many significant digits.
    static constexpr int kMaxExponentDigits = 6;

    wxNumberStyleFormatter();

    // -1 when the style is taken (or is the current one), else the position of the fault in it.
    // A refused style leaves the previous one in force and raises an assertion: styles are the
    // program's own, so a bad one is a fault of the calling code.
    int SetStyle(const wxString& style);
    wxString GetStyle() const { return m_style; }
    // Why the last operation failed (translated); empty after a success.
    wxString GetLastError() const { return m_lastError; }
    wxString GetDecimalSeparator() const { return wxString(m_subStyles[0].decimalSeparator); }
    const wxNumberSubStyle& GetSubStyle(int which) const { return m_subStyles[which - 1]; }

    // Lays a plain number out; rounding 1 rounds surplus decimals half away from zero, 0 cuts them.
    // -1 on success, else the position of the fault in number.
    int Format(const wxString& number, wxString& out, int mode, int rounding);
    // Reads a laid-out text back into a plain number; -1 on success, else the position of the
    // fault in text (in lenient mode a soft fault still sets out).
    int UnFormat(const wxString& text, wxString& out, int mode);

    // -1 when text is a plain number, else the position of its first wrong character.
    int CheckNumber(const wxString& text) const;
    void NormaliseNumber(wxNumberDigits& number) const;
    void TrimNumber(wxString& text, int flags) const;

private:
    void ResetSpecialChars();
    bool IsSign(wchar_t c) const { return c == m_plus || c == m_minus; }
    bool IsExponentLetter(wchar_t c) const { return c == m_expUpper || c == m_expLower; }
    int ParseStyle(const std::wstring& style, wxNumberSubStyle (&parsed)[3], wxString& error) const;
    void PrepareSubStyle(wxNumberSubStyle& s) const;

    void PrepareNumber(int which, std::wstring& number, int rounding) const;
    // Lays the number out part by part: the integer part, the decimal part, the exponent part, then
    // the suffix the parts did not reach.
    int ApplySubStyle(int which, const std::wstring& number, std::wstring& out);
    struct PlainParts;
    PlainParts SplitNumber(const std::wstring& number) const;
    void AddSign(int code, bool negative, std::wstring& to) const;
    std::wstring IntegerPartShown(const wxNumberSubStyle& s, const PlainParts& number) const;
    // False when the sub-style lays no decimal part for the number; else end is where it stopped.
    bool AppendDecimalPart(const wxNumberSubStyle& s, const PlainParts& number, std::wstring& out,
                           int& end) const;
    int AppendExponentPart(const wxNumberSubStyle& s, const PlainParts& number, std::wstring& out);
    void AppendSuffix(const wxNumberSubStyle& s, int from, bool negative, std::wstring& out) const;

    // Reads the text part by part; each step answers -1 to go on, else the position of the fault.
    int UnFormatSubStyle(int which, const std::wstring& text, std::wstring& out, int mode);
    struct Reading;
    void FindSeparator(Reading& r) const;
    int FindExponentLetter(Reading& r);
    int ReadSuffix(Reading& r);
    int ReadIntegerPart(Reading& r);
    int MissingOnTheLeft(const Reading& r, int j);
    int ReadDecimalPart(Reading& r);
    int CheckNotationIntegers(const Reading& r);
    int MissingInExponent(const Reading& r, int j, int beforeDigits);
    int CheckExponentDigits(Reading& r, const std::wstring& digits);
    int ReadExponentPart(Reading& r);
    int Decide(Reading& r, int mandatory, bool force, int& remaining, wchar_t c, int k);
    int WhatToDoWithThisChar(int mandatory, bool force, int& remaining, wchar_t c, wchar_t p, int code,
                             int mode, bool& positive, bool& expPositive, bool& takeInput, bool& takePicture);

    wxNumberSubStyle m_subStyles[3];
    wchar_t m_zero;
    wchar_t m_plus;
    wchar_t m_minus;
    wchar_t m_expUpper;
    wchar_t m_expLower;
    wchar_t m_point;
    wxString m_style;
    wxString m_lastError;
};

inline bool IsDigitChar(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
