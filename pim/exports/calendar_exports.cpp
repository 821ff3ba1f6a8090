// pim/exports/calendar_exports.cpp: the exports of pimvale/calendar.h: date arithmetic,
// durations, lunar conversion, today and the recurrence phrase, thin wrappers over the calendar
// functions. The PVL_APT_ ones first make sure the appointment view exists, as every PVL_APT_
// export does; they work without it.
#include "pimvale/calendar.h"

#include "pim/calendar/duration.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/lunar.h"
#include "pim/calendar/recurrence_title.h"
#include "pim/calendar/today.h"
#include "pim/views/view_slots.h"

// Passes dates and times on to the calendar functions and reshapes their answers for callers of
// the exports. Truth values become 1 or 0, the steppers change the caller's variables in place,
// and a lunar or solar date that cannot be converted comes back as zeros. Nothing is stored here
// between calls.
int PVL_Calc_LeapYear(int year)
{
    return IsLeapYear(year) ? 1 : 0;
}

int PVL_Calc_GetDaysInYear(int year)
{
    return DaysInYear(year);
}

int PVL_Calc_GetDaysInMonth(int year, int month)
{
    return DaysInMonth(year, month);
}

// The weekday of a month's first day is WeekdayOf with day 1, so it shares its numbering with
// PVL_Calc_FDOM_DAY.
int PVL_Calc_FDOM(int year, int month)
{
    return WeekdayOf(year, month, 1);
}

int PVL_Calc_FDOM_DAY(int year, int month, int day)
{
    return WeekdayOf(year, month, day);
}

int PVL_Calc_DayGap(int year1, int month1, int day1, int year2, int month2, int day2)
{
    return DayGap(year1, month1, day1, year2, month2, day2);
}

void PVL_Calc_PrevDay(int& year, int& month, int& day)
{
    StepPrevDay(year, month, day);
}

void PVL_Calc_NextDay(int& year, int& month, int& day)
{
    StepNextDay(year, month, day);
}

// This overload is for callers that hold no day; the one with three arguments hands the day over
// too, so that it can change with the month.
void PVL_Calc_PrevMonth(int& year, int& month)
{
    StepPrevMonth(year, month);
}

void PVL_Calc_PrevMonth(int& year, int& month, int& day)
{
    StepPrevMonth(year, month, day);
}

void PVL_Calc_NextMonth(int& year, int& month)
{
    StepNextMonth(year, month);
}

void PVL_Calc_NextMonth(int& year, int& month, int& day)
{
    StepNextMonth(year, month, day);
}

int PVL_Duration_MakeDur(const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    return DurationMinutes(start, end);
}

// The result is 1 whatever the input; the answer is in END alone.
int PVL_Duration_MakeEnd(const SYSTEMTIME& start, int minutes, SYSTEMTIME& end)
{
    AddDurationMinutes(start, minutes, end);
    return 1;
}

void PVL_Sol2Lun(int year, int month, int day, int& lunarYear, int& lunarMonth, int& lunarDay)
{
    // An empty optional becomes 0 in all three outputs. No month or day is 0, so a caller can test
    // any of them for failure.
    const std::optional<LunarDate> lunar = SolarToLunar(year, month, day);
    lunarYear = lunar ? lunar->year : 0;
    lunarMonth = lunar ? lunar->month : 0;
    lunarDay = lunar ? lunar->day : 0;
}

void PVL_Lun2Sol(int lunarYear, int lunarMonth, int lunarDay, int& year, int& month, int& day)
{
    const std::optional<SolarDate> solar = LunarToSolar(lunarYear, lunarMonth, lunarDay);
    year = solar ? solar->year : 0;
    month = solar ? solar->month : 0;
    day = solar ? solar->day : 0;
}

void PVL_APT_CalcNextDay(int* year, int* month, int* day)
{
    // The view is made before the pointers are tested, so even a call with a null pointer creates
    // it. With one null pointer none of the three values moves.
    EnsureView(ViewKind::Apt);
    if (!year || !month || !day)
        return;
    StepNextDay(*year, *month, *day);
}

int PVL_APT_RecurrenceTitle(_stRecurrUnit* unit, WCHAR* out)
{
    EnsureView(ViewKind::Apt);
    if (!unit || !out)
        return 1;
    // Without a title OUT is left untouched, and the result is 1 then too, so callers should put a
    // terminator in OUT beforehand.
    const std::optional<std::u16string> title = RecurrenceTitle(*unit);
    if (title) {
        // copy() writes no terminator, hence the line after it. OUT needs room for
        // PVL_RECURRENCE_TITLE_MAX units: a longer title is cut to one less, and one of 5 units
        // gets its terminator at out[5].
        const size_t length = title->copy(out, PVL_RECURRENCE_TITLE_MAX - 1);
        out[length] = u'\0';
    }
    return 1;
}

void PVL_GetToday(int& year, int& month, int& day)
{
    // One reading fills all the outputs, so they belong to the same moment; separate readings
    // could straddle midnight.
    const LocalTime now = TodayNow();
    year = now.year;
    month = now.month;
    day = now.day;
}

void PVL_GetToday(int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    const LocalTime now = TodayNow();
    year = now.year;
    month = now.month;
    day = now.day;
    hour = now.hour;
    minute = now.minute;
    second = now.second;
}

int PVL_APT_CompareToday(int year, int month, int day)
{
    EnsureView(ViewKind::Apt);
    return CompareWithToday(year, month, day);
}
