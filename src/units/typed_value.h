// Typed values: numbers, lengths in feet and inches, dates and times turned into display text
// from a value pointer and a 16-bit type code.
#pragma once

#include <cstdint>

#include <wx/string.h>

// The high byte of a TValueType; the low byte is a length or precision the formatter ignores.
enum TValueKind : uint8_t
{
    VK_STR = 0,
    VK_CHAR = 1,
    VK_UCHAR = 2,
    VK_SCHAR = 3,
    VK_INT = 4,
    VK_UINT = 5,
    VK_LONG = 6,
    VK_ULONG = 7,
    VK_FLOAT = 8,
    VK_DOUBLE = 9,
    VK_LDOUBLE = 10,
    VK_DATE = 11,
    VK_DESSIN = 12,
    VK_SMALLLISTE = 13,
    VK_CHECK = 14,
    VK_RADIO = 15,
    VK_HEURE = 16,
    VK_CUSTOM = 17,
    VK_COMMENTAIRE = 18,
    VK_STRC = 19,
    VK_SON = 20,
    VK_DOC = 21,
};

using TValueType = uint16_t;
using TValueStyle = uint16_t;

constexpr TValueType ValueTypeOf(TValueKind kind)
{
    return static_cast<TValueType>(kind << 8);
}
constexpr TValueKind KindOfValueType(TValueType type)
{
    return static_cast<TValueKind>(type >> 8);
}

// Number styles (low byte of the style word of VK_DOUBLE) and their flags.
enum : uint16_t
{
    VS_DECIMAL = 6,      // fixed number of decimals; every style but 30 and 31 formats this way
    VS_FEET_INCHES = 30, // the value is inches, shown as feet, inches and 64ths
    VS_INCHES = 31,      // as 30 with the feet folded into the inches
    VF_BLANK_IF_ZERO = 0x100,
    VF_PLUS_SIGN = 0x200,
};

// Format word: decimals in the low 8 bits, minimum field width in the bits above.
constexpr int MakeFormatWord(int decimals, int width)
{
    return (decimals & 0xff) | (width << 8);
}

// Writes at most maxChars characters of the value's text and a terminator into out (which holds
// maxChars + 1 characters) and returns the length of the whole text. A null value returns 0 and
// writes nothing; a null out only measures. Kinds other than VK_DOUBLE, VK_DATE and VK_HEURE give
// an empty text.
int FormatTypedValue(const void* value, wchar_t* out, TValueType type, TValueStyle style, int formatWord,
                     int maxChars);
// The same text, whole.
wxString FormatTypedValue(const void* value, TValueType type, TValueStyle style, int formatWord);

// Feet-and-inch text of a number of inches, padded with blanks to width, cut to maxChars (at most
// 255); out holds maxChars + 1 characters. False, nothing written, for a null out or maxChars 0.
bool FormatFeetInches(wchar_t* out, double inches, TValueStyle style, unsigned width, unsigned maxChars);
wxString FormatFeetInches(double inches, TValueStyle style, unsigned width = 0);

// |inches| rounded to the nearest 64th (halves up), split into feet, inches and a reduced fraction.
void SplitInches(double inches, int* feet, int* wholeInches, int* numerator, int* denominator);

// Copies src up to its terminator or n characters, then terminates; out holds n + 1 characters.
// A null src gives an empty text, a null out does nothing, n <= 0 writes only the terminator.
void CopyWideString(wchar_t* out, const wchar_t* src, int n);

bool IsWideSpace(wchar_t c);
