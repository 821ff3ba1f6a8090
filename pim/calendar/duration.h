// pim/calendar/duration.h: minutes between two SYSTEMTIMEs, and an end time from a start and a
// length. Only year, month, day, hour and minute are used.
#pragma once

#include "device/base/wintypes.h"

// ((day gap) × 24 + hour difference) × 60 + minute difference; saturates at the int range.
int DurationMinutes(const SYSTEMTIME& start, const SYSTEMTIME& end);

// END gets START's year, month, day, hour and minute plus MINUTES (its weekday, second and
// millisecond are left as they were). An end exactly at midnight stays on its day as 24:00.
// Zero or negative minutes give a copy of the start.
void AddDurationMinutes(const SYSTEMTIME& start, int minutes, SYSTEMTIME& end);
