// pim/calendar/gregorian.cpp: weekdays, day gaps and day and month steps.
#include "pim/calendar/gregorian.h"

#include <climits>
#include <cmath>

// Finds weekdays through a Julian Day Number and gaps through serial day numbers, and steps dates
// in place. The day steps rely on the month steps to cross a month or year end. Gaps and steps
// check the month first, but the weekday calculation does not.
int WeekdayOf(int year, int month, int day)
{
    // Julian Day Number in double precision, integer parts rounded down.
    const double y = month <= 2 ? double(year) - 1 : double(year);
    // January and February count as the last months of the year before, which puts the leap day at
    // the end of the counted year.
    const double m = month <= 2 ? double(month) + 13 : double(month) + 1;
    double jdn = std::floor(365.25 * y) + std::floor(30.6001 * m) + day + 1720995.0;
    // From 15 October 1582 on, the Gregorian correction applies.
    if (double(year) * 372 + double(month) * 31 + day >= 588829) {
        // The limit 588829 is 1582 × 372 + 10 × 31 + 15; these weights keep dates in calendar
        // order.
        const double a = std::floor(y / 100);
        jdn += 2 - a + std::floor(a / 4);
    }
    // 4 June 2004 has day number 2453161; plus 1, modulo 7, that leaves 5, Friday.
    const int64_t weekday = (int64_t(jdn) + 1) % 7;   // [-6, 6]
    return int(weekday < 0 ? weekday + 7 : weekday);
}

int DayGap(int year1, int month1, int day1, int year2, int month2, int day2)
{
    if (!IsMonth(month1) || !IsMonth(month2))
        return 0;
    // Kept in 64 bits because the gap between two int years can exceed an int.
    const int64_t gap = DayNumber(year2, month2, day2) - DayNumber(year1, month1, day1);
    if (gap > INT_MAX)
        return INT_MAX;
    if (gap < INT_MIN)
        return INT_MIN;
    return int(gap);
}

void StepNextMonth(int& year, int& month)
{
    if (!IsMonth(month))
        return;
    if (month == 12) {
        month = 1;
        ++year;
    } else {
        ++month;
    }
}

void StepPrevMonth(int& year, int& month)
{
    if (!IsMonth(month))
        return;
    if (month == 1) {
        month = 12;
        --year;
    } else {
        --month;
    }
}

void StepNextDay(int& year, int& month, int& day)
{
    if (!IsMonth(month))
        return;
    // Compared before adding, so that no day value can overflow.
    if (day >= DaysInMonth(year, month)) {
        day = 1;
        StepNextMonth(year, month);
    } else {
        ++day;
    }
}

void StepPrevDay(int& year, int& month, int& day)
{
    if (!IsMonth(month))
        return;
    if (day <= 1) {
        // The month moves first, so that the length is the new month's: 1 March 2004 goes back to
        // 29 February.
        StepPrevMonth(year, month);
        day = DaysInMonth(year, month);
    } else {
        --day;
    }
}

void StepNextMonth(int& year, int& month, int& day)
{
    if (!IsMonth(month))
        return;
    StepNextMonth(year, month);
    if (day > DaysInMonth(year, month))
        day = 1;
}

void StepPrevMonth(int& year, int& month, int& day)
{
    if (!IsMonth(month))
        return;
    StepPrevMonth(year, month);
    if (day > DaysInMonth(year, month))
        day = 1;
}
