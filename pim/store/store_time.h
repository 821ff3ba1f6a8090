// pim/store/store_time.h: the store's time conversions. Records hold UTC file times (100-ns ticks
// since 1 January 1601); nodes hold local calendar fields.
#pragma once

#include <cstdint>

#include "device/base/wintypes.h"

struct LocalStamp {
    int year;
    int month;
    int day;
    int hour;
    int minute;
};

// The local calendar time of a UTC file time, in the device's zone (daylight saving as
// g_bUseDST says).
LocalStamp LocalStampOfUtc(int64_t utcTicks);
// The year of a file time in UTC.
int UtcYearOf(int64_t utcTicks);
// The calendar date at 00:00 as a file time, taken as it is (no zone shift).
int64_t TicksOfDate(int year, int month, int day);
// The device's local clock as a file time without any zone change.
FILETIME LocalNowFileTime();
// The same, written into STAMP: the time stamp of the extension records.
void CurrentTimeStamp(FILETIME& stamp);

constexpr int64_t kTicksPerMinute = 60LL * 10000000LL;
constexpr int64_t kTicksPerDay = 1440 * kTicksPerMinute;
