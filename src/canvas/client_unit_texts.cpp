// Lengths, coordinates and areas as the user reads them: in the page's units, decimals and
// number style.
#include <cstring>
#include <cwchar>

#include "canvas/client.h"
#include "units/typed_value.h"

namespace {

// Turns page pixels into text in the page's unit. Each formatter converts its pixels with the
// client's unit conversion, takes the page's decimals and number style, and passes a double to
// FormatTypedValue, returning that call's count. FormatX and FormatY measure from the page origin,
// and FormatArea handles square measures.
constexpr TValueType kDoubleType = ValueTypeOf(VK_DOUBLE);
// The canvas's own text buffers.
constexpr int kBufferChars = 100;

} // namespace

int TClient::FormatLengthD(wchar_t* buf, int maxLen, double pixels, int width, bool plusSign) const
{
    int decimals = GetUnitDecimals();
    uint16_t style = GetNumberStyle();
    // A nonzero width is added as width times 256 on top of the decimals, so 2 decimals with width
    // 8 pass 2050.
    if (width != 0) decimals += width * 256;
    if (plusSign) style |= VF_PLUS_SIGN;
    const double value = PixelsToUnitsD(pixels);
    return FormatTypedValue(&value, buf, kDoubleType, style, decimals, maxLen);
}

int TClient::FormatLength(wchar_t* buf, int maxLen, int pixels, int width, bool plusSign) const
{
    return FormatLengthD(buf, maxLen, static_cast<double>(pixels), width, plusSign);
}

int TClient::FormatX(wchar_t* buf, int maxLen, int x, int width, bool plusSign) const
{
    // Measured from the page origin: x 150 with an origin x of 50 formats 100 pixels.
    return FormatLengthD(buf, maxLen, double(x) - GetOrigin().x, width, plusSign);
}

int TClient::FormatY(wchar_t* buf, int maxLen, int y, int width, bool plusSign) const
{
    return FormatLengthD(buf, maxLen, double(y) - GetOrigin().y, width, plusSign);
}

int TClient::FormatArea(wchar_t* buf, int maxLen, double squarePixels, int width, bool plusSign) const
{
    int decimals = GetUnitDecimals();
    uint16_t style = GetNumberStyle();
    double value = AreaToUnits(squarePixels);
    // Square inches read better as square feet on a feet-and-inches page.
    bool feet = false;
    // Only a style exactly equal to feet-and-inches converts, before the plus flag is added. The
    // value is divided by 144 and formatted as a plain decimal, so 288 becomes 2 and an apostrophe
    // is then appended after the digits.
    if (style == VS_FEET_INCHES) {
        value /= 144.0;
        style = VS_DECIMAL;
        feet = true;
    }
    if (width != 0) decimals += width * 256;
    if (plusSign) style |= VF_PLUS_SIGN;
    const int n = FormatTypedValue(&value, buf, kDoubleType, style, decimals, maxLen);
    if (n != 0 && feet && buf && n < maxLen) {
        buf[n] = L'\'';
        buf[n + 1] = L'\0';
    }
    return n;
}

wxString TClient::FormatPosition(int x, int y) const
{
    wchar_t textX[kBufferChars] = {};
    wchar_t textY[kBufferChars] = {};
    FormatX(textX, kBufferChars - 1, x, 0, false);
    FormatY(textY, kBufferChars - 1, y, 0, false);
    return wxString("X = ") + textX + "  Y = " + textY;
}
