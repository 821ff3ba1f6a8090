// pim/calendar/today.h: today from the device's local clock, as the library sees it.
#pragma once

#include "pim/calendar/local_time.h"

// The local clock read to the second and passed through the time zone (its daylight-saving rule
// only while g_bUseDST is non-zero) to seconds since 1970 UTC and back. The zone is read at the
// first call on a device and kept until the device stops.
LocalTime TodayNow();
// -1, 0 or 1 as (YEAR, MONTH, DAY) lies before, on or after today.
int CompareWithToday(int year, int month, int day);
