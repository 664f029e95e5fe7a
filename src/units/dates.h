// Dates as Julian day numbers (0 = no date) and times of day as seconds since midnight, their
// calendar arithmetic and their texts.
#pragma once

#include <cstddef>
#include <ctime>

#include <wx/string.h>

// Date styles (the whole style word of VK_DATE).
enum : int
{
    VS_DATE_YY_MM_DD = 1,
    VS_DATE_YYYY_MM_DD = 2,
    VS_DATE_D_MON_YYYY = 3,
    VS_DATE_D_MONTH_YYYY = 4,
    VS_DATE_WEEKDAY_D_MONTH_YYYY = 5,
    VS_DATE_DD_MM_YY = 22,
    VS_DATE_DD_MM_YYYY = 23,
    VS_DATE_MM_DD_YY = 24,
    VS_DATE_MM_DD_YYYY = 25,
    VS_DATE_MONTH_D_YYYY = 26,
    VS_DATE_MONTH_D_YYYY_2 = 27,
    VS_DATE_WEEKDAY_MONTH_D_YYYY = 28,
    VS_DATE_RFC822 = 29,
};

// Time styles (VK_HEURE): 20 hours and minutes, 21 (and every other style) with seconds.
enum : int
{
    VS_TIME_HM = 20,
    VS_TIME_HMS = 21,
};

// Untranslated names, indexed by month - 1 and by weekday (0 Sunday); used by RFC 822 dates.
extern const wchar_t* const EnglishMonthNames[12];
extern const wchar_t* const EnglishDayNames[7];

bool IsLeapYear(int year);
// 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
// 0 for an invalid date.
int DateToJulianDay(int year, int month, int day);
// Always writes the three values; true when they form a valid date.
bool JulianDayToDate(int jdn, int* year, int* month, int* day);
// 0 Sunday to 6 Saturday.
int GetWeekDay(int jdn);

// The translated name of month 1-12 / weekday 0-6; false and out unchanged otherwise.
bool GetMonthName(int month, wxString& out);
bool GetDayName(int weekday, wxString& out);

// The date in a style; false with an empty text for date 0 or a style not in the table.
bool FormatDate(int jdn, wxString& out, int style);
// The same into a caller's buffer of outChars characters (terminator included), cut to fit.
bool FormatDate(int jdn, wchar_t* out, size_t outChars, int style);

int HMSToSeconds(int hours, int minutes, int seconds);
bool SecondsToHMS(int seconds, int* hours, int* minutes, int* secs);

// " 9:05" for style 20, " 9:05:30" otherwise; no reduction modulo 24 hours.
wxString FormatTime(int seconds, int style);
// Copies at most maxChars characters (and a terminator) to out; returns the whole text's length,
// 0 and nothing written for a null out.
int FormatTime(int seconds, wchar_t* out, int style, int maxChars);

// Today's local date and the local time of day, read from the date clock.
int GetTodayJulianDay();
int GetNowSeconds();
wxString FormatTodayDate(int style);
wxString FormatNowHM();
wxString FormatNowHMS();

// The clock behind today and now: returns the current time. Null restores the system clock.
using TDateClock = time_t (*)();
void SetDateClock(TDateClock clock);
