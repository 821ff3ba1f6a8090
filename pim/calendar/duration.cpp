// pim/calendar/duration.cpp: durations in minutes over SYSTEMTIME records.
#include "pim/calendar/duration.h"

#include <climits>

#include "pim/calendar/gregorian.h"

namespace {

// Carries each field into the next after one step: a minute of 60 or more, an hour past 24 (or
// 24 with minutes), a day past its month, a month past 12. Each carries at most once per step.
void Normalise(SYSTEMTIME& t)
{
    if (t.wMinute >= 60) {
        t.wMinute -= 60;
        ++t.wHour;
    }
    if (t.wHour > 24 || (t.wHour == 24 && t.wMinute != 0)) {
        t.wHour -= 24;
        ++t.wDay;
    }
    const int monthDays = DaysInMonth(t.wYear, t.wMonth);
    if (t.wDay > monthDays) {
        t.wDay -= WORD(monthDays);
        ++t.wMonth;
    }
    if (t.wMonth > 12) {
        t.wMonth -= 12;
        ++t.wYear;
    }
}

} // namespace

int DurationMinutes(const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    const int64_t days = DayGap(start.wYear, start.wMonth, start.wDay, end.wYear, end.wMonth,
                                end.wDay);
    const int64_t minutes = (days * 24 + end.wHour - start.wHour) * 60 + end.wMinute -
                            start.wMinute;
    if (minutes > INT_MAX)
        return INT_MAX;
    if (minutes < INT_MIN)
        return INT_MIN;
    return int(minutes);
}

void AddDurationMinutes(const SYSTEMTIME& start, int minutes, SYSTEMTIME& end)
{
    SYSTEMTIME t = end;
    t.wYear = start.wYear;
    t.wMonth = start.wMonth;
    t.wDay = start.wDay;
    t.wHour = start.wHour;
    t.wMinute = start.wMinute;
    while (minutes > 0) {
        if (minutes >= 1440) {
            ++t.wDay;
            minutes -= 1440;
        } else if (minutes >= 60) {
            ++t.wHour;
            minutes -= 60;
        } else {
            t.wMinute += WORD(minutes);
            minutes = 0;
        }
        Normalise(t);
    }
    end = t;
}
