// pim/calendar/gregorian.h: Gregorian date arithmetic over plain (year, month, day) triples.
// Dates are full years, months 1..12 and days 1..31; a day past its month's end runs on into
// the following days wherever a count is taken. A month outside 1..12 is never looked up in the
// month table: it has 0 days, counts as no date for gaps, and stepping leaves such a date as it is.
#pragma once

#include <cstdint>

constexpr bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInYear(int year)
{
    return 365 + IsLeapYear(year);
}

constexpr bool IsMonth(int month)
{
    return month >= 1 && month <= 12;
}

inline constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// 0 for a month outside 1..12.
constexpr int DaysInMonth(int year, int month)
{
    if (!IsMonth(month))
        return 0;
    return kMonthDays[month - 1] + (month == 2 && IsLeapYear(year));
}

// A date of years 1..9999, its month 1..12 and its day within the month: the range a recurrence
// pattern may name.
constexpr bool IsDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && IsMonth(month) && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// Months counted from January of year 0, so that keys compare as their months do; 64 bits, as a
// stored date's year may be any number.
constexpr int64_t MonthKey(int year, int month)
{
    return int64_t(year) * 12 + (int64_t(month) - 1);
}

// Days of the months before MONTH (1..12) in YEAR.
constexpr int DaysBeforeMonth(int year, int month)
{
    constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kBefore[month - 1] + (month > 2 && IsLeapYear(year));
}

// Floor division for the day counts below (years before 1 count backwards).
constexpr int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Serial day of a date, Gregorian rule throughout: 1 January of year 1 is day 1.
// MONTH is 1..12; DAY may lie outside its month and counts on from the month's first day.
constexpr int64_t DayNumber(int year, int month, int64_t day)
{
    const int64_t y = int64_t(year) - 1;
    return 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) +
           DaysBeforeMonth(year, month) + day;
}

struct CivilDate {
    int year;
    int month;
    int day;
};

// The date of serial day N (the inverse of DayNumber), for any N whose year fits an int.
constexpr CivilDate DateOfDayNumber(int64_t n)
{
    // Counted in 400-year eras from 1 March of year 0, so that the leap day ends each year.
    const int64_t z = n + 305;                                      // day 0 = 0000-03-01
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;                           // [0, 146096]
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;   // [0, 399]
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);    // [0, 365]
    const int64_t mp = (5 * doy + 2) / 153;                         // [0, 11], 0 = March
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int year = int(yoe + era * 400 + (month <= 2));
    return {year, month, day};
}

static_assert(DayNumber(1, 1, 1) == 1 && DayNumber(1841, 1, 23) == 672069);
static_assert(DateOfDayNumber(DayNumber(2004, 2, 29)).day == 29);

// Weekday 0 (Sunday) .. 6 of a date, through its Julian Day Number. Before 15 October 1582 the
// weekday is the Julian calendar's, although leap years and month lengths stay Gregorian.
int WeekdayOf(int year, int month, int day);

// Days from date 1 to date 2: negative when date 1 is the later one. 0 when either month lies
// outside 1..12; saturates at the int range.
int DayGap(int year1, int month1, int day1, int year2, int month2, int day2);

// Steps a date one day. A day past its month's end steps to day 1 of the next month; a month
// outside 1..12 leaves the date unchanged.
void StepNextDay(int& year, int& month, int& day);
void StepPrevDay(int& year, int& month, int& day);

// Steps the month only (12 + 1 → 1 of the next year). A month outside 1..12 stays as it is.
void StepNextMonth(int& year, int& month);
void StepPrevMonth(int& year, int& month);
// One month back for a negative STEP, else one month on.
inline void StepMonth(int& year, int& month, int step)
{
    if (step < 0)
        StepPrevMonth(year, month);
    else
        StepNextMonth(year, month);
}

// Steps the month, then a day past the new month's end becomes 1: 31 March back is 1 February.
void StepNextMonth(int& year, int& month, int& day);
void StepPrevMonth(int& year, int& month, int& day);
