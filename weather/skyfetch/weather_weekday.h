// weather/skyfetch/weather_weekday.h: the weekday of a forecast day, from the day number of its
// date (Gregorian from 15 October 1582, Julian before).
#pragma once

#include <cmath>
#include <cstdint>

// 0 Sunday .. 6 Saturday for YEAR, MONTH, DAY as the server sent them; any values give a
// weekday (months outside 1..12 and negative years are counted as the formula counts them).
inline int WeatherWeekday(int32_t year, int32_t month, int32_t day)
{
    // January and February count as months 13 and 14 of the year before.
    const int64_t y = (month == 1 || month == 2) ? int64_t{year} - 1 : int64_t{year};
    const int64_t m = (month == 1 || month == 2) ? int64_t{month} + 13 : int64_t{month} + 1;
    int64_t dayNumber = static_cast<int64_t>(std::floor(365.25 * static_cast<double>(y))) +
                        static_cast<int64_t>(std::floor(30.6001 * static_cast<double>(m))) + day +
                        1720995;
    // From 15 October 1582 on the Gregorian calendar drops the century leap days.
    if (int64_t{year} * 372 + int64_t{month} * 31 + day >= 588829) {
        const int64_t a = static_cast<int64_t>(std::floor(static_cast<double>(y) / 100.0));
        dayNumber += 2 - a + static_cast<int64_t>(std::floor(static_cast<double>(a) / 4.0));
    }
    const int64_t weekday = (dayNumber + 1) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);   // [0, 6]
}
