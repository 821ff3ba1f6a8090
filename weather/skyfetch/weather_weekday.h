// weather/skyfetch/weather_weekday.h: the weekday of a forecast day, from the day number of its
// date (Gregorian from 15 October 1582, Julian before).
#pragma once

#include <cstdint>

#include "common/calendar/julian_weekday.h"

// 0 Sunday .. 6 Saturday for YEAR, MONTH, DAY as the server sent them; any values give a
// weekday (months outside 1..12 and negative years are counted as the formula counts them).
inline int WeatherWeekday(int32_t year, int32_t month, int32_t day)
{
    return JulianWeekday(year, month, day);
}
