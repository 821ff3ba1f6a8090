// pim/store/store_time.cpp: file times ⇄ local calendar fields.
#include "pim/store/store_time.h"

#include "device/sys/device_clock.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/local_time.h"
#include "pimvale/calendar.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000LL;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSeconds1601To1970 = (DayNumber(1970, 1, 1) - DayNumber(1601, 1, 1)) * 86400;

// Asked for anew at each conversion, so no zone is cached here.
TIME_ZONE_INFORMATION DeviceZone()
{
    TIME_ZONE_INFORMATION zone{};
    GetDeviceTimeZone(zone);
    return zone;
}

Daylight DaylightRule()
{
    return g_bUseDST ? Daylight::Apply : Daylight::Ignore;
}

} // namespace

LocalStamp LocalStampOfUtc(int64_t utcTicks)
{
    // FloorDiv drops the fraction of a second. 116444736000000000 ticks are 11644473600 seconds,
    // less the same number between the epochs gives 0, which is 1970-01-01 00:00 UTC.
    const int64_t seconds = FloorDiv(utcTicks, kTicksPerSecond) - kSeconds1601To1970;
    const LocalTime local = UtcSecondsToLocal(seconds, DeviceZone(), DaylightRule());
    return {local.year, local.month, local.day, local.hour, local.minute};
}

int UtcYearOf(int64_t utcTicks)
{
    return DateOfDayNumber(FloorDiv(utcTicks, kTicksPerDay) + DayNumber(1601, 1, 1)).year;
}

int64_t TicksOfDate(int year, int month, int day)
{
    // 2 January 1601 is one day after the epoch and gives 864000000000.
    return (DayNumber(year, month, day) - DayNumber(1601, 1, 1)) * kTicksPerDay;
}

FILETIME LocalNowFileTime()
{
    const int64_t utc = DeviceNowTicks();
    const int64_t seconds = FloorDiv(utc, kTicksPerSecond) - kSeconds1601To1970;
    const LocalTime local = UtcSecondsToLocal(seconds, DeviceZone(), DaylightRule());
    // The local fields are put together again as if they were UTC. They stop at whole seconds, so
    // the last term adds the fraction of the second from the UTC clock.
    const int64_t ticks = TicksOfDate(local.year, local.month, local.day) +
                          ((local.hour * 60LL + local.minute) * 60 + local.second) * kTicksPerSecond +
                          (utc - FloorDiv(utc, kTicksPerSecond) * kTicksPerSecond);
    FILETIME stamp;
    // Going through uint64_t splits the count purely by its bits into low and high halves.
    stamp.dwLowDateTime = DWORD(uint64_t(ticks));
    stamp.dwHighDateTime = DWORD(uint64_t(ticks) >> 32);
    return stamp;
}

void CurrentTimeStamp(FILETIME& stamp)
{
    stamp = LocalNowFileTime();
}
