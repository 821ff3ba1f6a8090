// common/calendar/julian_weekday.h: the weekday of a date through its Julian Day Number, for
// every deliverable that names weekdays (Pimvale's calendar, Skyfetch's forecast days). A header
// of plain arithmetic: no device calls, no state, nothing to link.
#pragma once

#include <cmath>
#include <cstdint>

// 0 Sunday .. 6 Saturday. The day number is taken in double precision with the integer parts
// rounded down; from 15 October 1582 on the Gregorian correction applies, before it the weekday
// is the Julian calendar's. Any values give a weekday: months outside 1..12, negative years and
// days are counted as the formula counts them, and no intermediate overflows.
inline int JulianWeekday(int32_t year, int32_t month, int32_t day)
{
    // January and February count as months 13 and 14 of the year before.
    const bool early = month == 1 || month == 2;
    const double y = early ? double(year) - 1 : double(year);
    const double m = early ? double(month) + 13 : double(month) + 1;
    double dayNumber = std::floor(365.25 * y) + std::floor(30.6001 * m) + day + 1720995.0;
    if (double(year) * 372 + double(month) * 31 + day >= 588829) {
        const double a = std::floor(y / 100);
        dayNumber += 2 - a + std::floor(a / 4);
    }
    const int64_t weekday = (int64_t(dayNumber) + 1) % 7;    // [-6, 6]
    return int(weekday < 0 ? weekday + 7 : weekday);         // [0, 6]
}
