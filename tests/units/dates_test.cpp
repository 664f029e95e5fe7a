/*
 * Checks the calendar and clock functions of units/dates: Julian day numbers, weekdays, validity,
 * day and month names, and the texts of each date and time style. The DatesTest fixture pins the
 * separators and the clock through SeparatorGuard and FixedClockGuard, so its formatted dates can
 * be compared with fixed texts. Members are built in declaration order, so fifthOfJanuary is
 * computed after both guards are in place. The Calendar and Times tests use no fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

#include "units/clock_guard.h"
#include "units/dates.h"
#include "units/preference_guard.h"

namespace {
class DatesTest : public ::testing::Test
{
protected:
    SeparatorGuard separators{L',', L'-'};
    FixedClockGuard clock;
    const int fifthOfJanuary = DateToJulianDay(2024, 1, 5);
};

// text starts as "untouched", so a test can see whether FormatDate replaced or cleared it.
// Whatever FormatDate left in text is returned, whether or not the call succeeded.
wxString Formatted(int jdn, int style)
{
    wxString text = "untouched";
    FormatDate(jdn, text, style);
    return text;
}
} // namespace

// Weekdays count from Sunday as 0: 1 January 2000 was a Saturday, 6, and 5 January 2024 a Friday,
// 5. Day 0 falls in year -4713, and 15 October 1582 is 2299161, so the Gregorian rules are applied
// back past 1582.
TEST(Calendar, JulianDayNumbersAndWeekdays)
{
    EXPECT_EQ(DateToJulianDay(2000, 1, 1), 2451545);
    EXPECT_EQ(GetWeekDay(2451545), 6);
    EXPECT_EQ(DateToJulianDay(2024, 1, 5), 2460315);
    EXPECT_EQ(GetWeekDay(2460315), 5);
    EXPECT_EQ(DateToJulianDay(-4713, 11, 24), 0); // day 0 of the count: also "no date"
    EXPECT_EQ(DateToJulianDay(1582, 10, 15), 2299161);

    int year = 0, month = 0, day = 0;
    EXPECT_TRUE(JulianDayToDate(2451545, &year, &month, &day));
    EXPECT_EQ(year, 2000);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 1);
}

// 1900 is divisible by 100 but not by 400, so it is not a leap year, while 2000 is. Any invalid
// date, such as month 13 or 29 February 1900, maps to day 0, which is the same number as "no
// date". Years 10000 and -10000 fall outside the valid range.
TEST(Calendar, LeapYearsAndValidity)
{
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_EQ(DateToJulianDay(1900, 2, 29), 0);
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
    EXPECT_FALSE(IsValidDate(-10000, 1, 1));
    EXPECT_FALSE(IsValidDate(2024, 0, 1));
    EXPECT_FALSE(IsValidDate(2024, 4, 31));
    EXPECT_EQ(DateToJulianDay(2024, 13, 1), 0);
}

// The loops cover about 7.3 million days, and each ASSERT stops at the first mismatch. The year,
// month and day are compared as one integer, which is unique because month and day each stay below
// 100. The "|| jdn == 0" lets JulianDayToDate report false for day 0, which is also "no date",
// while still filling in its date.
TEST(Calendar, EveryDayOfTheRangeRoundTrips)
{
    // Consecutive days from year -9999 to 9999 have consecutive numbers and weekdays.
    int expected = DateToJulianDay(-9999, 1, 1);
    int weekday = GetWeekDay(expected);
    for (int year = -9999; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                const int jdn = DateToJulianDay(year, month, day);
                ASSERT_EQ(jdn, expected) << year << "-" << month << "-" << day;
                int y = 0, m = 0, d = 0;
                ASSERT_TRUE(JulianDayToDate(jdn, &y, &m, &d) || jdn == 0);
                ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
                ASSERT_EQ(GetWeekDay(jdn), weekday);
                ++expected;
                // The expected weekday advances by one each day and wraps from 6 back to 0.
                weekday = (weekday + 1) % 7;
            }
        }
    }
}

// Day numbers far outside the calendar make JulianDayToDate return false. GetWeekDay stays within
// 0 to 6 for negative numbers, which a plain % would not do: -5 % 7 gives -5 in C++.
TEST(Calendar, ExtremeDayNumbersGiveNoInvalidDateAndNoCrash)
{
    int year = 0, month = 0, day = 0;
    EXPECT_FALSE(JulianDayToDate(INT_MAX, &year, &month, &day));
    EXPECT_FALSE(JulianDayToDate(INT_MIN, &year, &month, &day));
    EXPECT_GE(GetWeekDay(INT_MIN), 0);
    EXPECT_LE(GetWeekDay(INT_MIN), 6);
    EXPECT_GE(GetWeekDay(-5), 0);
}

// Months are numbered from 1 and days of the week from 0, so 3 is Wednesday and 7 is refused.
// After every refusal, name still holds "kept", so a failing lookup leaves its output alone.
TEST(Calendar, EnglishNamesSpellWednesday)
{
    wxString name;
    EXPECT_TRUE(GetDayName(3, name));
    EXPECT_EQ(name, "Wednesday");
    EXPECT_STREQ(EnglishDayNames[3], L"Wednesday");
    EXPECT_TRUE(GetMonthName(12, name));
    EXPECT_EQ(name, "December");
    name = "kept";
    EXPECT_FALSE(GetMonthName(0, name));
    EXPECT_FALSE(GetMonthName(13, name));
    EXPECT_FALSE(GetDayName(7, name));
    EXPECT_FALSE(GetDayName(-1, name));
    EXPECT_EQ(name, "kept");
}

// The RFC 822 text also carries the clock's time of day, 14:30, and the January offset of the
// pinned zone, -0500. VS_DATE_MONTH_D_YYYY_2 gives the same text as VS_DATE_MONTH_D_YYYY.
TEST_F(DatesTest, FifthOfJanuaryInEveryStyle)
{
    PrefDateSeparator = L'-';
    struct Case
    {
        int style;
        const wchar_t* text;
    } cases[] = {
        {VS_DATE_YY_MM_DD, L"24-01-05"},
        {VS_DATE_YYYY_MM_DD, L"2024-01-05"},
        {VS_DATE_D_MON_YYYY, L"5 Jan 2024"},
        {VS_DATE_D_MONTH_YYYY, L"5 January 2024"},
        {VS_DATE_WEEKDAY_D_MONTH_YYYY, L"Friday 5 January 2024"},
        {VS_DATE_DD_MM_YY, L"05-01-24"},
        {VS_DATE_DD_MM_YYYY, L"05-01-2024"},
        {VS_DATE_MM_DD_YY, L"01-05-24"},
        {VS_DATE_MM_DD_YYYY, L"01-05-2024"},
        {VS_DATE_MONTH_D_YYYY, L"January 5, 2024"},
        {VS_DATE_MONTH_D_YYYY_2, L"January 5, 2024"},
        {VS_DATE_WEEKDAY_MONTH_D_YYYY, L"Friday January 5, 2024"},
        {VS_DATE_RFC822, L"Fri, 05 Jan 2024 14:30 -0500"},
    };
    for (const Case& c : cases) {
        wxString text;
        EXPECT_TRUE(FormatDate(fifthOfJanuary, text, c.style)) << c.style;
        EXPECT_EQ(text, wxString(c.text)) << c.style;
    }
}

// The second and third calls follow the changed global, so FormatDate reads PrefDateSeparator at
// each call rather than keeping the value it first saw.
TEST_F(DatesTest, DateSeparatorIsReadAtEachCall)
{
    EXPECT_EQ(Formatted(fifthOfJanuary, VS_DATE_DD_MM_YYYY), "05-01-2024");
    PrefDateSeparator = L'/';
    EXPECT_EQ(Formatted(fifthOfJanuary, VS_DATE_DD_MM_YYYY), "05/01/2024");
    EXPECT_EQ(Formatted(fifthOfJanuary, VS_DATE_YY_MM_DD), "24/01/05");
}

TEST_F(DatesTest, RfcDatesCarryTheZoneOffsetOfTheirDate)
{
    // Summer time on 5 July; the time of day is the present one.
    EXPECT_EQ(Formatted(DateToJulianDay(2024, 7, 5), VS_DATE_RFC822), "Fri, 05 Jul 2024 14:30 -0400");
    // The offset follows the date being formatted and not the clock's date: 5 July gets summer
    // time, -0400, and 3 January gets -0500.
    EXPECT_EQ(Formatted(DateToJulianDay(2024, 1, 3), VS_DATE_RFC822), "Wed, 03 Jan 2024 14:30 -0500");

    // The TZ set here is undone by the fixture's FixedClockGuard, whose destructor restores the
    // saved TZ and calls tzset.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    // 19:30 UTC is one o'clock in India, half an hour ahead of the hour; RFC 822 wants two digits.
    EXPECT_EQ(Formatted(fifthOfJanuary, VS_DATE_RFC822), "Fri, 05 Jan 2024 01:00 +0530");
}

// The D styles write the day without a leading zero, "9 Jul", while RFC 822 pads it to "09". Year
// 987 is padded to four digits, "0987", and the two-digit form keeps its last two digits, "87".
TEST_F(DatesTest, ShortMonthNamesAndDayDigits)
{
    EXPECT_EQ(Formatted(DateToJulianDay(2024, 6, 15), VS_DATE_D_MON_YYYY), "15 Jun 2024");
    EXPECT_EQ(Formatted(DateToJulianDay(2024, 7, 9), VS_DATE_D_MON_YYYY), "9 Jul 2024");
    EXPECT_EQ(Formatted(DateToJulianDay(2024, 9, 9), VS_DATE_D_MON_YYYY), "9 Sep 2024");
    EXPECT_EQ(Formatted(DateToJulianDay(2024, 7, 9), VS_DATE_RFC822).Left(16), "Tue, 09 Jul 2024");
    EXPECT_EQ(Formatted(DateToJulianDay(987, 3, 1), VS_DATE_YYYY_MM_DD), "0987-03-01");
    EXPECT_EQ(Formatted(DateToJulianDay(987, 3, 1), VS_DATE_YY_MM_DD), "87-03-01");
}

// These style values name no date style. FormatDate returns false and leaves text empty. Day 0,
// "no date", is treated the same way even under a valid style.
TEST_F(DatesTest, NoDateAndUnknownStylesGiveAnEmptyText)
{
    for (int style : {0, 6, 20, 21, 30, 1000}) {
        wxString text = "untouched";
        EXPECT_FALSE(FormatDate(fifthOfJanuary, text, style)) << style;
        EXPECT_EQ(text, "") << style;
    }
    wxString text = "untouched";
    EXPECT_FALSE(FormatDate(0, text, VS_DATE_D_MONTH_YYYY));
    EXPECT_EQ(text, "");
}

// With size 5 the buffer holds four characters and the terminator, "Frid". out[5] keeps its '#',
// so nothing is written past the size. Size 0 returns false and writes nothing, so out[0] is still
// 'F' from the call before. A null buffer also gives false.
TEST_F(DatesTest, BufferFormIsCutToItsSize)
{
    wchar_t out[8];
    wmemset(out, L'#', 8);
    EXPECT_TRUE(FormatDate(fifthOfJanuary, out, 5, VS_DATE_WEEKDAY_D_MONTH_YYYY));
    EXPECT_STREQ(out, L"Frid");
    EXPECT_EQ(out[5], L'#');
    EXPECT_FALSE(FormatDate(fifthOfJanuary, out, 0, VS_DATE_D_MONTH_YYYY));
    EXPECT_EQ(out[0], L'F');
    EXPECT_FALSE(FormatDate(fifthOfJanuary, nullptr, 8, VS_DATE_D_MONTH_YYYY));
}

// GetNowSeconds counts seconds since local midnight: 14:30 is 14*3600 + 30*60 = 52200.
TEST_F(DatesTest, TodayAndNowComeFromTheClock)
{
    EXPECT_EQ(GetTodayJulianDay(), fifthOfJanuary);
    EXPECT_EQ(GetNowSeconds(), 14 * 3600 + 30 * 60);
    EXPECT_EQ(FormatTodayDate(VS_DATE_YYYY_MM_DD), "2024-01-05");
    EXPECT_EQ(FormatNowHM(), "14:30");
    EXPECT_EQ(FormatNowHMS(), "14:30:00");
}

// Hours are right-aligned in two places with a leading space, and minutes and seconds take two
// digits. Hours do not wrap at 24: 90000 s is "25:00". Style 7 gives the HMS form. 65556 s is 18 h
// 12 min 36 s, and the 0x10000 bit is ignored. INT_MAX is 596523 h, 14 min, 7 s. The buffer form
// returns the length of the text.
TEST(Times, TextsOfTimesOfDay)
{
    struct Case
    {
        int seconds;
        int style;
        const wchar_t* text;
    } cases[] = {
        {3725, VS_TIME_HM, L" 1:02"},
        {3725, VS_TIME_HMS, L" 1:02:05"},
        {3725, 7, L" 1:02:05"},
        {0, VS_TIME_HM, L" 0:00"},
        {9 * 3600 + 5 * 60, VS_TIME_HM, L" 9:05"},
        {90000, VS_TIME_HM, L"25:00"},
        {65556, 0x10000 | VS_TIME_HM, L"18:12"}, // only the low 16 bits name the style
        {INT_MAX, VS_TIME_HMS, L"596523:14:07"},
    };
    for (const Case& c : cases) {
        wchar_t out[32];
        EXPECT_EQ(FormatTime(c.seconds, out, c.style, 31), static_cast<int>(wcslen(c.text))) << c.seconds;
        EXPECT_STREQ(out, c.text) << c.seconds;
        EXPECT_EQ(FormatTime(c.seconds, c.style), wxString(c.text)) << c.seconds;
    }
}

// A maximum of 4 writes " 1:0" with its terminator at out[4], and out[5] is left untouched. The
// return value 5 is the length of the whole text " 1:02", not of the part written. A null buffer
// returns 0.
TEST(Times, CutToTheMaximumAndCountedWhole)
{
    wchar_t out[8];
    wmemset(out, L'#', 8);
    EXPECT_EQ(FormatTime(3725, out, VS_TIME_HM, 4), 5);
    EXPECT_STREQ(out, L" 1:0");
    EXPECT_EQ(out[5], L'#');
    EXPECT_EQ(FormatTime(3725, nullptr, VS_TIME_HM, 4), 0);
}

// 1*3600 + 2*60 + 5 = 3725. 90061 splits into 25 h, 1 min, 1 s, so hours are not reduced modulo
// 24.
TEST(Times, SecondsAndHoursMinutesSeconds)
{
    EXPECT_EQ(HMSToSeconds(1, 2, 5), 3725);
    int h = 0, m = 0, s = 0;
    EXPECT_TRUE(SecondsToHMS(90061, &h, &m, &s));
    EXPECT_EQ(h, 25);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(s, 1);
}
