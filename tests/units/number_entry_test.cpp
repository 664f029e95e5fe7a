// Numbers typed into fields: taken whole with the point or the preferences' separator, refused when the
// text is not a number from end to end.
#include <gtest/gtest.h>

#include "units/number_entry.h"
#include "units/preference_guard.h"

namespace {

// value starts each case at -1, so an expected -1 means ReadNumberEntry left its output untouched
// for any result other than Read.
struct NumberCase
{
    wchar_t separator;
    const char* text;
    TNumberEntry entry;
    double value; // when read; otherwise the value stays -1
};

struct WholeCase
{
    const char* text;
    TNumberEntry entry;
    int value; // when read; otherwise the value stays -1
};

} // namespace

// With a comma separator, the point is still accepted. With a point separator, the comma is
// refused. Spaces around the number are trimmed. A second separator, grouping, an inner space, a
// lone sign or separator, doubled signs, a bare exponent, inf, nan and hex are all refused. 1e999
// exceeds the double range and gives OutOfRange.
TEST(NumberEntry, ReadsTheWholeTextWithThePointOrThePreferencesSeparator)
{
    const NumberCase cases[] = {
        {L',', "2,5", TNumberEntry::Read, 2.5},        {L',', "2.5", TNumberEntry::Read, 2.5},
        {L',', " 8,5 ", TNumberEntry::Read, 8.5},      {L',', "-0,25", TNumberEntry::Read, -0.25},
        {L',', "+3", TNumberEntry::Read, 3.0},         {L',', ",5", TNumberEntry::Read, 0.5},
        {L',', "1e2", TNumberEntry::Read, 100.0},      {L',', "1,5E-1", TNumberEntry::Read, 0.15},
        {L',', "", TNumberEntry::Empty, -1},           {L',', "   ", TNumberEntry::Empty, -1},
        {L',', "2,5,1", TNumberEntry::NotANumber, -1}, {L',', "1,234.5", TNumberEntry::NotANumber, -1},
        {L',', "2x", TNumberEntry::NotANumber, -1},    {L',', "2 5", TNumberEntry::NotANumber, -1},
        {L',', "-", TNumberEntry::NotANumber, -1},     {L',', ",", TNumberEntry::NotANumber, -1},
        {L',', "+", TNumberEntry::NotANumber, -1},     {L',', "+-2", TNumberEntry::NotANumber, -1},
        {L',', "++2", TNumberEntry::NotANumber, -1},   {L',', "1e", TNumberEntry::NotANumber, -1},
        {L',', "inf", TNumberEntry::NotANumber, -1},   {L',', "nan", TNumberEntry::NotANumber, -1},
        {L',', "0x10", TNumberEntry::NotANumber, -1},  {L',', "1e999", TNumberEntry::OutOfRange, -1},
        {L'.', "2.5", TNumberEntry::Read, 2.5},        {L'.', "2,5", TNumberEntry::NotANumber, -1},
    };
    for (const NumberCase& c : cases) {
        // The trace names the text and separator of the case that fails. The narrowing cast prints
        // correctly only for ASCII separators, which are the only kind used here.
        SCOPED_TRACE(std::string("\"") + c.text + "\" with '" + static_cast<char>(c.separator) + "'");
        // A fresh guard inside the loop gives each case its own decimal separator.
        SeparatorGuard separators(c.separator, L'-');
        double value = -1;
        EXPECT_EQ(ReadNumberEntry(c.text, value), c.entry);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

// The int range is enforced: 2147483647, which is INT_MAX, is read, while one more gives
// OutOfRange. A decimal part, an exponent or a trailing sign is refused, even though the comma is
// the decimal separator here.
TEST(NumberEntry, ReadsWholeNumbersOnlyWhenTheTextIsOne)
{
    SeparatorGuard separators(L',', L'-');
    const WholeCase cases[] = {
        {"12", TNumberEntry::Read, 12},
        {" -7 ", TNumberEntry::Read, -7},
        {"+5", TNumberEntry::Read, 5},
        {"-0", TNumberEntry::Read, 0},
        {"2147483647", TNumberEntry::Read, 2147483647},
        {"", TNumberEntry::Empty, -1},
        {"12.5", TNumberEntry::NotANumber, -1},
        {"12,5", TNumberEntry::NotANumber, -1},
        {"1e2", TNumberEntry::NotANumber, -1},
        {"12-", TNumberEntry::NotANumber, -1},
        {"-", TNumberEntry::NotANumber, -1},
        {"+-5", TNumberEntry::NotANumber, -1},
        {"2147483648", TNumberEntry::OutOfRange, -1},
        {"99999999999999999999", TNumberEntry::OutOfRange, -1},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        int value = -1;
        EXPECT_EQ(ReadWholeNumberEntry(c.text, value), c.entry);
        EXPECT_EQ(value, c.value);
    }
}

namespace {

// Limits in messages: every digit, no exponent, the decimals the value needs up to the field's.
TEST(NumberEntry, WritesPlainNumbersForMessages)
{
    // decimals is the most decimals shown. 1e7/3 is 3333333.333... and gives "3333333.33". 0.126
    // rounds to "0.13". -0.001 rounds to zero and is written "0", with no sign. 15625000 needs no
    // decimals even though 6 are allowed, so no point is written.
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {5e8, 1, "500000000"},
        {-5e8, 1, "-500000000"},
        {1e12, 0, "1000000000000"},
        {1e7 / 3, 2, "3333333.33"},
        {15625000.0, 6, "15625000"},
        {-0.25, 2, "-0.25"},
        {0.126, 2, "0.13"},
        {-0.001, 2, "0"},
        {2147483647.0, 0, "2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPlainNumber(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

} // namespace
