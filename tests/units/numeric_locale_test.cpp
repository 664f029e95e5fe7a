// The texts of numbers, lengths, scales, dates and times must not depend on the process's numeric
// locale: only the program's own separator preferences change them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "units/clock_guard.h"
#include "units/dates.h"
#include "units/typed_value.h"
#include "units/unit.h"
#include "units/preference_guard.h"

namespace {
// Switches LC_NUMERIC to a locale whose decimal mark is ',' when the system has one.
class CommaLocale
{
public:
    // Tries each listed name in turn and keeps the first one that both loads and makes
    // localeconv() report ',' as the decimal point. A locale that loads but still writes '.' is
    // passed over.
    CommaLocale()
    {
        // A null name only queries the current locale. The result is copied into a std::string
        // because the next setlocale call may overwrite the returned text. A null result falls
        // back to "C".
        const char* current = setlocale(LC_NUMERIC, nullptr);
        m_previous = current ? current : "C";
        for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR", "de_DE.UTF-8", "de_DE.utf8"}) {
            if (setlocale(LC_NUMERIC, name) && localeconv()->decimal_point[0] == ',') {
                m_active = name;
                return;
            }
        }
        // Needed because a name tried above may have loaded with a '.' decimal point and would
        // otherwise stay in force.
        setlocale(LC_NUMERIC, m_previous.c_str());
    }
    // Restores the saved name whether or not a comma locale was found, so later tests see the
    // numeric locale they started with.
    ~CommaLocale() { setlocale(LC_NUMERIC, m_previous.c_str()); }
    // True only when some name was accepted; m_active stays empty otherwise.
    bool Active() const { return !m_active.empty(); }

private:
    std::string m_previous;
    std::string m_active;
};

// One checked text: a label for failure messages, the text produced and the text required.
struct Row
{
    wxString what;
    wxString text;
    wxString expected;
};

// The format word is passed through unchanged. The table's rows show MakeFormatWord(2, 8) giving
// two decimals right-aligned in eight characters.
wxString Number(double x, TValueStyle style, int formatWord)
{
    return FormatTypedValue(&x, ValueTypeOf(VK_DOUBLE), style, formatWord);
}

// Times are counts of seconds. For example, 9 * 3600 + 5 * 60 = 32700 must give " 9:05", with the
// hour padded to two characters, and 90000 must give "25:00", so hours are not wrapped at 24.
wxString Time(int seconds, int style)
{
    return FormatTypedValue(&seconds, ValueTypeOf(VK_HEURE), style, 0);
}

// Every text of the table, formatted now, with the separators given.
std::vector<Row> FormatAll(wchar_t decimalSeparator)
{
    // The preferences hold only while this call runs, and are restored after every row has been
    // formatted. The date separator is fixed at '-', which every expected numeric date text relies
    // on.
    SeparatorGuard separators(decimalSeparator, L'-');
    // Makes each expected decimal text follow the separator under test: "3" + d + "14" is "3,14"
    // when ',' is passed.
    const wxString d(decimalSeparator);
    // 5 January 2024, a Friday, is the one date formatted in every style below.
    const int date = DateToJulianDay(2024, 1, 5);
    std::vector<Row> rows = {
        {"3.14159 with 2 decimals", Number(3.14159, VS_DECIMAL, 2), "3" + d + "14"},
        {"3.14159 in 8 characters", Number(3.14159, VS_DECIMAL, MakeFormatWord(2, 8)), "    3" + d + "14"},
        {"+2.5", Number(2.5, VS_DECIMAL | VF_PLUS_SIGN, 1), "+2" + d + "5"},
        {"-1234.5678", Number(-1234.5678, VS_DECIMAL, 3), "-1234" + d + "568"},
        {"18 inches", Number(18, VS_FEET_INCHES, 0), "1'-6\""},
        {"30.5 inches", Number(30.5, VS_FEET_INCHES, 0), "2'-6 1/2\""},
        {"-3.25 inches", Number(-3.25, VS_FEET_INCHES, 0), "-3 1/4\""},
        {"scale of Millimeters", TUnites::GetPreset(4)->GetScaleText(), "0" + d + "1 millimeter"},
        {"scale of 2cm = 1m", TUnites::GetPreset(9)->GetScaleText(), "5 millimeters"},
        {"scale of Inches (5/1000\")", TUnites::GetPreset(7)->GetScaleText(), "0" + d + "005 inch"},
        {"scale of 1/8\" = 1'", TUnites::GetPreset(12)->GetScaleText(), "1/2\""},
        {"scale of 1\" = 1'", TUnites::GetPreset(16)->GetScaleText(), "1/16\""},
        {"scale of 0.25 cm", TUnite(nullptr, 254, 0.25, 2, 10, 5, UNIT_CENTIMETER).GetScaleText(),
         "2" + d + "5 millimeters"},
        {"09:05", Time(9 * 3600 + 5 * 60, VS_TIME_HM), " 9:05"},
        {"90000 s", Time(90000, VS_TIME_HM), "25:00"},
        {"3725 s", Time(3725, VS_TIME_HMS), " 1:02:05"},
    };
    // Pairs each date style with its expected text. The row label built below is the style's
    // number.
    const struct
    {
        int style;
        const char* text;
    } dates[] = {
        {VS_DATE_YY_MM_DD, "24-01-05"},
        {VS_DATE_YYYY_MM_DD, "2024-01-05"},
        {VS_DATE_D_MON_YYYY, "5 Jan 2024"},
        {VS_DATE_D_MONTH_YYYY, "5 January 2024"},
        {VS_DATE_WEEKDAY_D_MONTH_YYYY, "Friday 5 January 2024"},
        {VS_DATE_DD_MM_YY, "05-01-24"},
        {VS_DATE_DD_MM_YYYY, "05-01-2024"},
        {VS_DATE_MM_DD_YY, "01-05-24"},
        {VS_DATE_MM_DD_YYYY, "01-05-2024"},
        {VS_DATE_MONTH_D_YYYY, "January 5, 2024"},
        {VS_DATE_MONTH_D_YYYY_2, "January 5, 2024"},
        {VS_DATE_WEEKDAY_MONTH_D_YYYY, "Friday January 5, 2024"},
        {VS_DATE_RFC822, "Fri, 05 Jan 2024 14:30 -0500"},
    };
    // Rows are appended after the fixed ones in table order, so two calls yield rows that can be
    // compared by index.
    for (const auto& entry : dates)
        rows.push_back(
            {wxString::Format("date style %d", entry.style),
             FormatTypedValue(&date, ValueTypeOf(VK_DATE), static_cast<TValueStyle>(entry.style), 0),
             entry.text});
    return rows;
}

// Checks every row instead of stopping at the first mismatch, and tags each failure with the row's
// label.
void ExpectRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
        EXPECT_EQ(row.text, row.expected) << row.what.utf8_str().data();
}
} // namespace

TEST(NumericLocale, TextsAreTheSameUnderACommaLocale)
{
    // Stays in force across all the FormatAll calls below.
    FixedClockGuard clock;
    // Formatted before any locale change; these texts are the reference for the run under the
    // comma locale.
    const std::vector<Row> inC = FormatAll(L'.');
    ExpectRows(inC);
    ExpectRows(FormatAll(L','));

    // Declared after the reference rows, and destroyed at the end of the test, which restores
    // LC_NUMERIC.
    CommaLocale locale;
    if (locale.Active()) {
        // The locale is in force: the C library's own conversion now writes a comma.
        char text[16];
        // Proves the switch took effect, so the matches below cannot come from a locale that never
        // changed.
        snprintf(text, sizeof text, "%.1f", 2.5);
        ASSERT_STREQ(text, "2,5");
    } else {
        // Without a comma locale the rest of the test still runs, but under the locale the process
        // started with.
        RecordProperty("note", "no locale with a decimal comma is installed; checked in the C locale only");
    }
    // The '.' separator must survive a locale that writes ','; the ',' one must not double up.
    const std::vector<Row> underLocale = FormatAll(L'.');
    ExpectRows(underLocale);
    // Index-by-index comparison works only because FormatAll builds its rows in the same order on
    // every call.
    for (size_t i = 0; i < inC.size(); ++i)
        EXPECT_EQ(underLocale[i].text, inC[i].text) << inC[i].what;
    // A ',' preference under a ',' locale must still give, say, "3,14" for 3.14159, with no second
    // mark.
    ExpectRows(FormatAll(L','));
}
