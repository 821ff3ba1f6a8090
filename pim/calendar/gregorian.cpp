// pim/calendar/gregorian.cpp: weekdays, day gaps and day and month steps.
#include "pim/calendar/gregorian.h"

#include "common/calendar/julian_weekday.h"

#include <climits>

int WeekdayOf(int year, int month, int day)
{
    return JulianWeekday(year, month, day);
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

namespace {

// One month in STEP's direction; a day past the new month's end becomes 1.
void StepMonthAndDay(int& year, int& month, int& day, int step)
{
    if (!IsMonth(month))
        return;
    StepMonth(year, month, step);
    if (day > DaysInMonth(year, month))
        day = 1;
}

} // namespace

void StepNextMonth(int& year, int& month, int& day)
{
    StepMonthAndDay(year, month, day, 1);
}

void StepPrevMonth(int& year, int& month, int& day)
{
    StepMonthAndDay(year, month, day, -1);
}
