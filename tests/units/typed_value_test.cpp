/*
 * Checks how FormatTypedValue turns a double, date or time into wide text, and what count it
 * returns. The fixture sets ',' as the decimal separator and '-' as the date separator for each
 * test, then puts back the previous values. The Format helper writes into a local buffer and
 * returns both the text and the reported count, so tests can see when the two differ. The cases
 * cover width, sign and blank-if-zero flags, feet and inches rounded to sixty-fourths, reading the
 * separator on each call, cut texts, huge values, null pointers and unhandled kinds. The last two
 * tests cover the CopyWideString and IsWideSpace helpers.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "units/dates.h"
#include "units/typed_value.h"
#include "units/preference_guard.h"

namespace {
constexpr TValueType DoubleType = ValueTypeOf(VK_DOUBLE);

struct TFormatted
{
    std::wstring text;
    // The count FormatTypedValue returns. It is compared with the text's length, which it need not
    // equal once output is cut.
    int length;
};

TFormatted Format(double x, TValueStyle style, int formatWord, int maxChars = 255)
{
    // One more than the default maxChars of 255, leaving room for the terminator.
    wchar_t out[256];
    const int length = FormatTypedValue(&x, out, DoubleType, style, formatWord, maxChars);
    // The wide string stops at the first null, so text shows what was written, independent of the
    // returned count.
    return {out, length};
}

class TypedValueTest : public ::testing::Test
{
protected:
    // Rebuilt for each test, so tests that assign PrefDecimalSeparator directly leave no value
    // behind for later tests.
    SeparatorGuard separators{L',', L'-'};
};
} // namespace

TEST_F(TypedValueTest, DecimalTextsTakeTheSeparatorAndWidth)
{
    struct Case
    {
        double value;
        TValueStyle style;
        int formatWord;
        const wchar_t* text;
    } cases[] = {
        {3.14159, VS_DECIMAL, 2, L"3,14"},
        {3.14159, VS_DECIMAL, MakeFormatWord(2, 8), L"    3,14"},
        {2.5, VS_DECIMAL | VF_PLUS_SIGN, 1, L"+2,5"},
        {-2.5, VS_DECIMAL | VF_PLUS_SIGN, 1, L"-2,5"},
        {0, VS_DECIMAL | VF_PLUS_SIGN, 1, L"+0,0"},
        {2.5, VS_DECIMAL | VF_PLUS_SIGN, MakeFormatWord(1, 6), L"  +2,5"},
        {-2.5, VS_DECIMAL, MakeFormatWord(0, 4), L"  -2"},
        {1234.5, VS_DECIMAL, 0, L"1234"},
        {1234.5, 12, 3, L"1234,500"}, // any style but 30 and 31 is decimal
        {0.125, VS_DECIMAL, 2, L"0,12"},
        {0, VS_DECIMAL | VF_BLANK_IF_ZERO, 2, L""},
        {0, VS_FEET_INCHES | VF_BLANK_IF_ZERO, 0, L""},
        {-0.0, VS_DECIMAL | VF_BLANK_IF_ZERO, 2, L""},
        {0.5, VS_DECIMAL | VF_BLANK_IF_ZERO, 1, L"0,5"},
    };
    // The cases show how halves come out: 0.125 to two places gives "0,12", 1234.5 to none gives
    // "1234", and -2.5 to none in width 4 gives "  -2".
    for (const Case& c : cases) {
        const TFormatted result = Format(c.value, c.style, c.formatWord);
        EXPECT_EQ(result.text, c.text) << c.value << " style " << c.style;
        // With nothing cut, the count equals the text's length. A blank-if-zero text counts as 0,
        // for -0.0 as well.
        EXPECT_EQ(result.length, static_cast<int>(wcslen(c.text))) << c.value;
    }
}

TEST_F(TypedValueTest, FeetAndInchTexts)
{
    struct Case
    {
        double inches;
        TValueStyle style;
        unsigned width;
        const wchar_t* text;
    } cases[] = {
        {18, VS_FEET_INCHES, 0, L"1'-6\""},
        {30.5, VS_FEET_INCHES, 0, L"2'-6 1/2\""},
        {12, VS_FEET_INCHES, 0, L"1'"},
        {0.5, VS_FEET_INCHES, 0, L"1/2\""},
        {0, VS_FEET_INCHES, 0, L"0\""},
        {-3.25, VS_FEET_INCHES, 0, L"-3 1/4\""},
        {1.0 / 128, VS_FEET_INCHES, 0, L"1/64\""},
        {0.0078, VS_FEET_INCHES, 0, L"0\""},
        {24.1875, VS_FEET_INCHES, 0, L"2'-3/16\""},
        {-30.5, VS_FEET_INCHES, 0, L"-2'-6 1/2\""},
        {18, VS_INCHES, 0, L"18\""},
        {30.5, VS_INCHES, 0, L"30 1/2\""},
        {18, VS_FEET_INCHES | VF_PLUS_SIGN, 0, L"+1'-6\""},
        {0, VS_FEET_INCHES | VF_PLUS_SIGN, 0, L"+0\""},
        {0.5, VS_FEET_INCHES, 10, L"1/2\"      "},
    };
    // Each case goes through FormatTypedValue, with zero decimals and the width in the format
    // word, and through FormatFeetInches; both must agree. 1/128 is half a sixty-fourth and rounds
    // up to 1/64", while 0.0078, just below it, gives 0". Width 10 pads on the right: the four
    // characters of 1/2" are followed by six spaces.
    for (const Case& c : cases) {
        const TFormatted viaTypedValue = Format(c.inches, c.style, MakeFormatWord(0, c.width));
        EXPECT_EQ(viaTypedValue.text, c.text) << c.inches;
        EXPECT_EQ(viaTypedValue.length, static_cast<int>(wcslen(c.text)));
        EXPECT_EQ(FormatFeetInches(c.inches, c.style, c.width), wxString(c.text)) << c.inches;
    }
}

TEST_F(TypedValueTest, SplitInchesRoundsToReducedSixtyFourths)
{
    struct Case
    {
        double inches;
        int feet, wholeInches, numerator, denominator;
    } cases[] = {
        {0, 0, 0, 0, 1},
        {0.5, 0, 0, 1, 2},
        {0.1875, 0, 0, 3, 16},
        {30.5, 2, 6, 1, 2},
        {-3.25, 0, 3, 1, 4},
        {1.0 / 128, 0, 0, 1, 64},
        {12 - 1.0 / 256, 1, 0, 0, 1},
        {1e30, 2796202, 7, 63, 64}, // held at the limit of 32 bits of 64ths
    };
    // For -3.25 the parts are 0, 3, 1 and 4, so no part carries the sign. 0.1875 is 12/64 and is
    // reduced to 3/16, and a zero fraction is reported as 0/1. 12 - 1/256 rounds to 768/64, which
    // carries into 1 foot 0 inches. For 1e30: 2796202 * 12 + 7 = 33554431 inches, and 33554431 *
    // 64 + 63 = 2147483647.
    for (const Case& c : cases) {
        // Starting every output at -1 makes any field that SplitInches leaves unwritten show up as
        // a mismatch.
        int feet = -1, inches = -1, numerator = -1, denominator = -1;
        SplitInches(c.inches, &feet, &inches, &numerator, &denominator);
        EXPECT_EQ(feet, c.feet) << c.inches;
        EXPECT_EQ(inches, c.wholeInches) << c.inches;
        EXPECT_EQ(numerator, c.numerator) << c.inches;
        EXPECT_EQ(denominator, c.denominator) << c.inches;
    }
}

TEST_F(TypedValueTest, SeparatorIsReadAtEachCall)
{
    EXPECT_EQ(Format(1.5, VS_DECIMAL, 1).text, L"1,5");
    PrefDecimalSeparator = L'.';
    EXPECT_EQ(Format(1.5, VS_DECIMAL, 1).text, L"1.5");
    PrefDecimalSeparator = L';';
    EXPECT_EQ(Format(1.5, VS_DECIMAL, 1).text, L"1;5");
    const double x = 1.5;
    // The overload that returns a wxString reads the same preference, and takes a separator that
    // is neither '.' nor ','.
    EXPECT_EQ(FormatTypedValue(&x, DoubleType, VS_DECIMAL, 2), "1;50");
}

TEST_F(TypedValueTest, LongTextsAreCutButCountedWhole)
{
    wchar_t out[8];
    wmemset(out, L'#', 8);
    double x = 123.45;
    // 123.45 with two decimals is "123,45", six characters. With maxChars 3, only "123" and a
    // terminator are written, yet the return is the full 6. out[4] staying '#' shows nothing is
    // written past the terminator.
    EXPECT_EQ(FormatTypedValue(&x, out, DoubleType, VS_DECIMAL, 2, 3), 6);
    EXPECT_STREQ(out, L"123");
    EXPECT_EQ(out[4], L'#');

    // A feet-and-inch text is cut before it is counted.
    x = 30.5;
    wmemset(out, L'#', 8);
    // Here the return is the cut length, 4, and not the length of 2'-6 1/2".
    EXPECT_EQ(FormatTypedValue(&x, out, DoubleType, VS_FEET_INCHES, 0, 4), 4);
    EXPECT_STREQ(out, L"2'-6");
    EXPECT_EQ(out[5], L'#');

    wchar_t small[4];
    wmemset(small, L'#', 4);
    // With maxChars 3 the four-element buffer receives "2'-" and a terminator, even though the
    // width asks for 20. The call returns false for maxChars 0 or a null buffer.
    EXPECT_TRUE(FormatFeetInches(small, 30.5, VS_FEET_INCHES, 20, 3));
    EXPECT_STREQ(small, L"2'-");
    EXPECT_FALSE(FormatFeetInches(small, 1, VS_FEET_INCHES, 0, 0));
    EXPECT_FALSE(FormatFeetInches(nullptr, 1, VS_FEET_INCHES, 0, 10));
}

TEST_F(TypedValueTest, HugeNumbersStayWithinTheWorkingText)
{
    wchar_t out[300];
    wmemset(out, L'#', 300);
    const double x = -1e300;
    // The format word asks for 255 decimals in 255 characters. The text is held to 255 characters
    // with the sign kept first, and out[256] is left untouched.
    const int length = FormatTypedValue(&x, out, DoubleType, VS_DECIMAL, MakeFormatWord(255, 255), 299);
    EXPECT_EQ(length, 255);
    EXPECT_EQ(wcslen(out), 255u);
    EXPECT_EQ(out[0], L'-');
    EXPECT_EQ(out[256], L'#');

    const double big = 1e300;
    // With a null buffer the count is still reported, capped at 255 even though the width asks for
    // 4000.
    EXPECT_EQ(FormatTypedValue(&big, nullptr, DoubleType, VS_FEET_INCHES, MakeFormatWord(0, 4000), 255), 255);
}

TEST_F(TypedValueTest, NullPointersAndOtherKinds)
{
    wchar_t out[16];
    wmemset(out, L'#', 16);
    // A null value pointer returns 0 and writes nothing, not even a terminator.
    EXPECT_EQ(FormatTypedValue(nullptr, out, DoubleType, VS_DECIMAL, 2, 15), 0);
    EXPECT_EQ(out[0], L'#');

    const double x = 3.14159;
    // With a null output buffer the count is still returned: "3,14" is 4.
    EXPECT_EQ(FormatTypedValue(&x, nullptr, DoubleType, VS_DECIMAL, 2, 15), 4);
    // The low byte of the type code does not matter.
    EXPECT_EQ(FormatTypedValue(&x, out, DoubleType | 0x08, VS_DECIMAL, 2, 15), 4);
    EXPECT_STREQ(out, L"3,14");

    const int32_t number = 42;
    // An int kind is not formatted here. The count is 0 and the buffer holds an empty string.
    EXPECT_EQ(FormatTypedValue(&number, out, ValueTypeOf(VK_INT), VS_DECIMAL, 0, 15), 0);
    EXPECT_STREQ(out, L"");
}

TEST_F(TypedValueTest, DatesAndTimesGoThroughTheirFormatters)
{
    wchar_t out[32];
    const int32_t noDate = 0;
    // A date of 0 gives empty text and a count of 0.
    EXPECT_EQ(FormatTypedValue(&noDate, out, ValueTypeOf(VK_DATE), VS_DATE_D_MONTH_YYYY, 0, 30), 0);
    EXPECT_STREQ(out, L"");

    const int32_t date = DateToJulianDay(2024, 1, 5);
    EXPECT_EQ(FormatTypedValue(&date, out, ValueTypeOf(VK_DATE), VS_DATE_D_MONTH_YYYY, 0, 30), 14);
    EXPECT_STREQ(out, L"5 January 2024");

    const int32_t seconds = 3725;
    // 3725 s is 1 h 2 min 5 s. The hour is padded to two characters, so the result is five
    // characters without seconds and eight with them.
    EXPECT_EQ(FormatTypedValue(&seconds, out, ValueTypeOf(VK_HEURE), VS_TIME_HM, 0, 30), 5);
    EXPECT_STREQ(out, L" 1:02");
    EXPECT_EQ(FormatTypedValue(&seconds, out, ValueTypeOf(VK_HEURE), VS_TIME_HMS, 0, 30), 8);
    EXPECT_STREQ(out, L" 1:02:05");
}

TEST(CopyWideString, BoundedAndAlwaysTerminated)
{
    wchar_t out[8];
    wmemset(out, L'#', 8);
    // Count 0 writes only the terminator at out[0].
    CopyWideString(out, L"abcdef", 0);
    EXPECT_STREQ(out, L"");
    EXPECT_EQ(out[1], L'#');

    wmemset(out, L'#', 8);
    // At most count characters are copied, then a terminator at index count, so the destination
    // needs count + 1 elements; out[4] stays '#'.
    CopyWideString(out, L"abcdef", 3);
    EXPECT_STREQ(out, L"abc");
    EXPECT_EQ(out[4], L'#');

    CopyWideString(out, L"ab", 6);
    EXPECT_STREQ(out, L"ab");

    // A null source gives an empty string.
    CopyWideString(out, nullptr, 6);
    EXPECT_STREQ(out, L"");

    CopyWideString(nullptr, L"ab", 6); // does nothing
}

TEST(IsWideSpace, ClassifiesWideWhiteSpace)
{
    EXPECT_TRUE(IsWideSpace(L' '));
    EXPECT_TRUE(IsWideSpace(L'\t'));
    EXPECT_TRUE(IsWideSpace(L'\n'));
    EXPECT_FALSE(IsWideSpace(L'a'));
    // The terminator is not a space.
    EXPECT_FALSE(IsWideSpace(L'\0'));
}
