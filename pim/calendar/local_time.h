// pim/calendar/local_time.h: local calendar time ⇄ seconds since 1 January 1970 UTC over a time
// zone's bias and daylight-saving rule.
// The zone's daylight period starts at DaylightDate (local standard time) and ends at StandardDate
// (local daylight time); a StandardDate month of 0 means the zone keeps no daylight saving. Both
// dates are in the "n-th weekday of the month" form (wDay 1..4, 5 = the last one); a transition
// date with a year is taken as the same month and day every year.
#pragma once

#include <cstdint>

#include "device/sys/device_clock.h"

struct LocalTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

enum class Daylight { Apply, Ignore };

int64_t LocalToUtcSeconds(const LocalTime& t, const TIME_ZONE_INFORMATION& zone, Daylight daylight);
LocalTime UtcSecondsToLocal(int64_t seconds, const TIME_ZONE_INFORMATION& zone, Daylight daylight);
