#include "units/dates.h"

#include <climits>
#include <cstdint>

#include <wx/datetime.h>
#include <wx/intl.h>

#include "base/preferences.h"
#include "units/typed_value.h"
#include "units/wide_text.h"

// The RFC 822 style takes the first three letters of these, whatever the language.
const wchar_t* const EnglishMonthNames[12] = {L"January",   L"February", L"March",    L"April",
                                              L"May",       L"June",     L"July",     L"August",
                                              L"September", L"October",  L"November", L"December"};
const wchar_t* const EnglishDayNames[7] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                           L"Thursday", L"Friday", L"Saturday"};

namespace {
// wxTRANSLATE only marks these texts for the message catalog; GetMonthName and GetDayName
// translate them on each call.
const char* const MonthSourceTexts[12] = {
    wxTRANSLATE("January"),   wxTRANSLATE("February"), wxTRANSLATE("March"),    wxTRANSLATE("April"),
    wxTRANSLATE("May"),       wxTRANSLATE("June"),     wxTRANSLATE("July"),     wxTRANSLATE("August"),
    wxTRANSLATE("September"), wxTRANSLATE("October"),  wxTRANSLATE("November"), wxTRANSLATE("December"),
};
const char* const DaySourceTexts[7] = {
    wxTRANSLATE("Sunday"),   wxTRANSLATE("Monday"), wxTRANSLATE("Tuesday"),  wxTRANSLATE("Wednesday"),
    wxTRANSLATE("Thursday"), wxTRANSLATE("Friday"), wxTRANSLATE("Saturday"),
};

// Null means the system time.
TDateClock g_clock = nullptr;

time_t Now()
{
    return g_clock ? g_clock() : time(nullptr);
}

wxDateTime::Tm LocalNow()
{
    return wxDateTime(Now()).GetTm(wxDateTime::Local);
}

// Division rounding towards minus infinity: the day-number formulas then hold before year -4800
// too, and give the same results as truncation wherever the operands are positive.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // Example: -7 / 2 truncates to -3 with remainder -1; the signs differ, so the result is -4.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

using TDateText = TWideText<127>;

// The local offset from UTC on that date at the present time of day, as "+hhmm" or "-hhmm".
void AppendZoneOffset(TDateText& text, int year, int month, int day)
{
    const wxDateTime::Tm now = LocalNow();
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = now.hour;
    local.tm_min = now.min;
    // The value -1 lets mktime decide whether summer time applies on that date.
    local.tm_isdst = -1;
    long offset = 0;
    if (mktime(&local) != static_cast<time_t>(-1)) {
        // tm_gmtoff is in seconds east of UTC, so 19800 prints as +0530 and -3600 as -0100.
        offset = local.tm_gmtoff;
    } else {
        // A date the C library cannot place: the offset of today.
        const time_t t = Now();
        struct tm today = {};
        localtime_r(&t, &today);
        offset = today.tm_gmtoff;
    }
    text.Append(offset < 0 ? L'-' : L'+');
    if (offset < 0) offset = -offset;
    const long minutes = offset / 60;
    text.AppendInt(minutes / 60, 2);
    text.AppendInt(minutes % 60, 2);
}

// The time styles pad a one-digit hour with a blank; RFC 822 times need two digits.
template <typename Text> void AppendTime(Text& text, int seconds, int style, bool twoDigitHour = false)
{
    // Example: 3725 seconds give hour 1, minutes 02 and seconds 05, and the seconds are dropped in
    // VS_TIME_HM. Hours are not wrapped at 24.
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    text.AppendInt(hours, twoDigitHour ? 2 : 1, 2);
    text.Append(L':');
    text.AppendInt(minutes, 2);
    // Only the low 16 bits name the style.
    if ((style & 0xffff) != VS_TIME_HM) {
        text.Append(L':');
        text.AppendInt(secs, 2);
    }
}

bool BuildDate(int jdn, TDateText& text, int style)
{
    // 0 is what DateToJulianDay returns for an invalid date.
    if (jdn == 0) return false;
    int year = 0, month = 0, day = 0;
    JulianDayToDate(jdn, &year, &month, &day);
    const int weekday = GetWeekDay(jdn);

    TWideText<15> yearText, monthText, dayText;
    yearText.AppendInt(year, 4);
    monthText.AppendInt(month, 2);
    dayText.AppendInt(day, 2);
    // The long styles drop a leading zero, so 05 becomes 5.
    const wchar_t* const dayShort = dayText.Text()[0] == L'0' ? dayText.Text() + 1 : dayText.Text();
    const wchar_t separator = PrefDateSeparator;
    // The third and fourth characters of the four-digit year text.
    const wxString yy = yearText.ToString().Mid(2, 2);

    auto joined = [&](const wxString& a, const wxString& b, const wxString& c) {
        text.Append(a);
        text.Append(separator);
        text.Append(b);
        text.Append(separator);
        text.Append(c);
    };
    auto dayMonthYear = [&](bool shortMonth) {
        wxString name;
        GetMonthName(month, name);
        if (shortMonth) {
            name.Truncate(3);
            // After cutting to three letters, June and July get n and l as their third letter,
            // whatever the translation gave.
            if (name.length() >= 3 && month == 6) name[2] = L'n';
            if (name.length() >= 3 && month == 7) name[2] = L'l';
        }
        text.Append(dayShort);
        text.Append(L' ');
        text.Append(name);
        text.Append(L' ');
        text.Append(yearText.Text());
    };
    auto monthDayYear = [&]() {
        wxString name;
        GetMonthName(month, name);
        text.Append(name);
        text.Append(L' ');
        text.Append(dayShort);
        text.Append(L", ");
        text.Append(yearText.Text());
    };
    auto dayName = [&]() {
        wxString name;
        GetDayName(weekday, name);
        text.Append(name);
        text.Append(L' ');
    };

    switch (style) {
    case VS_DATE_YY_MM_DD:
        joined(yy, monthText.ToString(), dayText.ToString());
        break;
    case VS_DATE_YYYY_MM_DD:
        joined(yearText.ToString(), monthText.ToString(), dayText.ToString());
        break;
    case VS_DATE_DD_MM_YY:
        joined(dayText.ToString(), monthText.ToString(), yy);
        break;
    case VS_DATE_DD_MM_YYYY:
        joined(dayText.ToString(), monthText.ToString(), yearText.ToString());
        break;
    case VS_DATE_MM_DD_YY:
        joined(monthText.ToString(), dayText.ToString(), yy);
        break;
    case VS_DATE_MM_DD_YYYY:
        joined(monthText.ToString(), dayText.ToString(), yearText.ToString());
        break;
    case VS_DATE_D_MON_YYYY:
        dayMonthYear(true);
        break;
    case VS_DATE_D_MONTH_YYYY:
        dayMonthYear(false);
        break;
    case VS_DATE_WEEKDAY_D_MONTH_YYYY:
        dayName();
        dayMonthYear(false);
        break;
    case VS_DATE_MONTH_D_YYYY:
    // Both styles give the same text.
    case VS_DATE_MONTH_D_YYYY_2:
        monthDayYear();
        break;
    case VS_DATE_WEEKDAY_MONTH_D_YYYY:
        dayName();
        monthDayYear();
        break;
    case VS_DATE_RFC822:
        // The English tables are indexed directly, so out-of-range values end the build with
        // false.
        if (weekday < 0 || weekday > 6 || month < 1 || month > 12) return false;
        text.Append(EnglishDayNames[weekday], 3);
        text.Append(L", ");
        // In this style only, the day keeps its leading zero and the hour has two digits.
        text.Append(dayText.Text());
        text.Append(L' ');
        text.Append(EnglishMonthNames[month - 1], 3);
        text.Append(L' ');
        text.Append(yearText.Text(), 4);
        text.Append(L' ');
        AppendTime(text, GetNowSeconds(), VS_TIME_HM, true);
        text.Append(L' ');
        AppendZoneOffset(text, year, month, day);
        break;
    default:
        return false;
    }
    return true;
}
} // namespace

bool IsLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year and 2000 is. Negative years follow the same test,
    // because a zero remainder has no sign.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returning 0 for a bad month makes IsValidDate reject any day.
    if (month < 1 || month > 12) return 0;
    return lengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidDate(int year, int month, int day)
{
    return year >= -9999 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int DateToJulianDay(int year, int month, int day)
{
    // Returns 0 for an invalid date, and callers take 0 as no date.
    if (!IsValidDate(year, month, day)) return 0;
    // Fliegel and Van Flandern (1968).
    const int64_t e = (month - 14) / 12; // -1 for January and February, else 0
    const int64_t jdn = day - 32075 + FloorDiv(1461 * (year + 4800 + e), 4) +
                        FloorDiv(367 * (month - 2 - 12 * e), 12) -
                        FloorDiv(3 * FloorDiv(year + 4900 + e, 100), 4);
    return static_cast<int>(jdn);
}

bool JulianDayToDate(int jdn, int* year, int* month, int* day)
{
    // The inverse of the formula in DateToJulianDay, using FloorDiv in place of truncating
    // division.
    int64_t l = static_cast<int64_t>(jdn) + 68569;
    const int64_t n = FloorDiv(4 * l, 146097);
    l = l - FloorDiv(146097 * n + 3, 4);
    const int64_t i = FloorDiv(4000 * (l + 1), 1461001);
    l = l - FloorDiv(1461 * i, 4) + 31;
    const int64_t j = FloorDiv(80 * l, 2447);
    const int d = static_cast<int>(l - FloorDiv(2447 * j, 80));
    l = FloorDiv(j, 11);
    const int m = static_cast<int>(j + 2 - 12 * l);
    const int y = static_cast<int>(100 * (n - 49) + i + l);
    // The outputs are written even when the result is out of range; the return tells whether they
    // form a valid date in years -9999 to 9999.
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
    return IsValidDate(y, m, d);
}

int GetWeekDay(int jdn)
{
    // 0 is Sunday, matching the name tables. Adding 7 and taking % 7 again brings negative
    // remainders into 0 to 6: jdn -3 gives -2, then 5.
    return static_cast<int>(((static_cast<int64_t>(jdn) + 1) % 7 + 7) % 7);
}

bool GetMonthName(int month, wxString& out)
{
    if (month < 1 || month > 12) return false;
    // wxGetTranslation gives the English source text back when no catalog translates it.
    out = wxGetTranslation(wxString::FromAscii(MonthSourceTexts[month - 1]));
    return true;
}

bool GetDayName(int weekday, wxString& out)
{
    if (weekday < 0 || weekday > 6) return false;
    out = wxGetTranslation(wxString::FromAscii(DaySourceTexts[weekday]));
    return true;
}

bool FormatDate(int jdn, wxString& out, int style)
{
    TDateText text;
    const bool ok = BuildDate(jdn, text, style);
    // On failure the output is emptied, so callers never get stale text.
    out = ok ? text.ToString() : wxString();
    return ok;
}

bool FormatDate(int jdn, wchar_t* out, size_t outChars, int style)
{
    if (!out || outChars == 0) return false;
    TDateText text;
    const bool ok = BuildDate(jdn, text, style);
    // The count passed is one less than the buffer size and is capped to fit an int.
    const size_t room = outChars - 1;
    CopyWideString(out, ok ? text.Text() : L"", room > INT_MAX ? INT_MAX : static_cast<int>(room));
    return ok;
}

int HMSToSeconds(int hours, int minutes, int seconds)
{
    // There is no range check: 25, 0, 0 gives 90000.
    return hours * 3600 + minutes * 60 + seconds;
}

bool SecondsToHMS(int seconds, int* hours, int* minutes, int* secs)
{
    // Always returns true. Negative seconds give negative parts: -61 gives 0, -1, -1.
    if (hours) *hours = seconds / 3600;
    if (minutes) *minutes = (seconds % 3600) / 60;
    if (secs) *secs = seconds % 60;
    return true;
}

wxString FormatTime(int seconds, int style)
{
    TWideText<31> text;
    AppendTime(text, seconds, style);
    return text.ToString();
}

int FormatTime(int seconds, wchar_t* out, int style, int maxChars)
{
    if (!out) return 0;
    TWideText<31> text;
    AppendTime(text, seconds, style);
    CopyWideString(out, text.Text(), maxChars);
    // Returns the length of the whole formatted time, even when maxChars cut the copy.
    return static_cast<int>(text.Length());
}

int GetTodayJulianDay()
{
    const wxDateTime::Tm now = LocalNow();
    // wxDateTime::Tm counts months from 0.
    return DateToJulianDay(now.year, static_cast<int>(now.mon) + 1, now.mday);
}

int GetNowSeconds()
{
    const wxDateTime::Tm now = LocalNow();
    return HMSToSeconds(now.hour, now.min, now.sec);
}

wxString FormatTodayDate(int style)
{
    wxString text;
    // The text is empty when the style is unknown, because FormatDate clears it.
    FormatDate(GetTodayJulianDay(), text, style);
    return text;
}

wxString FormatNowHM()
{
    return FormatTime(GetNowSeconds(), VS_TIME_HM);
}

wxString FormatNowHMS()
{
    return FormatTime(GetNowSeconds(), VS_TIME_HMS);
}

void SetDateClock(TDateClock clock)
{
    // Passing null goes back to the system time.
    g_clock = clock;
}
