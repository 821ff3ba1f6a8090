// pimvale/calendar.h: Pimvale's date arithmetic, today's date, durations, lunar conversion and
// recurrence text. None of these needs the library to be initialised.
// Dates are (year, month 1..12, day 1..31); weekdays 0 = Sunday .. 6 = Saturday.
#pragma once

#include "device/base/wintypes.h"
#include "pimvale/export.h"
#include "pimvale/records.h"

// Daylight-saving switch of the library's local-time conversion; initially 1. At 0 the
// conversion applies no daylight-saving offset.
extern PVL_API int g_bUseDST;

PVL_API int PVL_Calc_LeapYear(int year);                        // 1 for a leap year, else 0
PVL_API int PVL_Calc_GetDaysInYear(int year);                   // 365 or 366
PVL_API int PVL_Calc_GetDaysInMonth(int year, int month);       // 0 for a month outside 1..12
PVL_API int PVL_Calc_FDOM(int year, int month);                 // weekday of the month's first day
PVL_API int PVL_Calc_FDOM_DAY(int year, int month, int day);    // weekday of the date
// Days from date 1 to date 2, negative when date 1 is later; 0 for a month outside 1..12.
PVL_API int PVL_Calc_DayGap(int year1, int month1, int day1, int year2, int month2, int day2);
// Steps one day or one month; the three-argument month steps turn a day past the new month's
// end into 1. A month outside 1..12 leaves the date unchanged.
PVL_API void PVL_Calc_PrevDay(int& year, int& month, int& day);
PVL_API void PVL_Calc_NextDay(int& year, int& month, int& day);
PVL_API void PVL_Calc_PrevMonth(int& year, int& month);
PVL_API void PVL_Calc_PrevMonth(int& year, int& month, int& day);
PVL_API void PVL_Calc_NextMonth(int& year, int& month);
PVL_API void PVL_Calc_NextMonth(int& year, int& month, int& day);

// Today's local date (and time of day, hour 0..23) from the device clock and time zone.
PVL_API void PVL_GetToday(int& year, int& month, int& day);
PVL_API void PVL_GetToday(int& year, int& month, int& day, int& hour, int& minute, int& second);
// -1, 0 or 1 as the date is before, on or after today.
PVL_API int PVL_APT_CompareToday(int year, int month, int day);
// PVL_Calc_NextDay through pointers; a null pointer leaves everything as it is.
PVL_API void PVL_APT_CalcNextDay(int* year, int* month, int* day);

// Minutes from start to end (date, hour and minute fields only).
PVL_API int PVL_Duration_MakeDur(const SYSTEMTIME& start, const SYSTEMTIME& end);
// end = start plus the minutes (date, hour and minute fields only); always 1.
PVL_API int PVL_Duration_MakeEnd(const SYSTEMTIME& start, int minutes, SYSTEMTIME& end);

// Solar ⇄ lunar for the years 1845..2040 (the input's year); otherwise, and for a month outside
// 1..12, the outputs are 0, 0, 0. A leap month's day comes back with its regular month's number.
PVL_API void PVL_Sol2Lun(int year, int month, int day, int& lunarYear, int& lunarMonth, int& lunarDay);
PVL_API void PVL_Lun2Sol(int lunarYear, int lunarMonth, int lunarDay, int& year, int& month, int& day);

// The Korean phrase of a recurrence pattern, written into OUT, which must hold
// PVL_RECURRENCE_TITLE_MAX units; an unknown type leaves OUT as it was. Always 1.
#define PVL_RECURRENCE_TITLE_MAX 64
PVL_API int PVL_APT_RecurrenceTitle(_stRecurrUnit* unit, WCHAR* out);
