// pim/calendar/today.cpp: today's date and time from the device clock, and g_bUseDST.
// The local clock is read to the second, turned into seconds since 1970 UTC with the time zone
// (and its daylight-saving rule while g_bUseDST is non-zero) and back into calendar fields the
// same way. The zone is read at the first conversion on a device and kept until the device stops.
// Used from the client's one thread.
#include "pim/calendar/today.h"

#include "device/base/device_folder.h"
#include "device/sys/system_time.h"
#include "pimvale/calendar.h"

int g_bUseDST = 1;

namespace {

struct ZoneCache {
    bool known = false;
    bool hookAdded = false;
    TIME_ZONE_INFORMATION zone{};
};

ZoneCache& Cache()
{
    static ZoneCache cache;
    return cache;
}

const TIME_ZONE_INFORMATION& Zone()
{
    ZoneCache& cache = Cache();
    if (!cache.hookAdded) {
        AddDeviceStopHook([] { Cache().known = false; });
        cache.hookAdded = true;
    }
    if (!cache.known) {
        GetTimeZoneInformation(&cache.zone);   // the result says only which period is now
        cache.known = true;
    }
    return cache.zone;
}

} // namespace

LocalTime TodayNow()
{
    SYSTEMTIME clock{};
    GetLocalTime(&clock);
    const LocalTime local = {clock.wYear, clock.wMonth, clock.wDay, clock.wHour, clock.wMinute,
                             clock.wSecond};
    const Daylight daylight = g_bUseDST ? Daylight::Apply : Daylight::Ignore;
    const TIME_ZONE_INFORMATION& zone = Zone();
    return UtcSecondsToLocal(LocalToUtcSeconds(local, zone, daylight), zone, daylight);
}

int CompareWithToday(int year, int month, int day)
{
    const LocalTime today = TodayNow();
    if (year != today.year)
        return year < today.year ? -1 : 1;
    if (month != today.month)
        return month < today.month ? -1 : 1;
    if (day != today.day)
        return day < today.day ? -1 : 1;
    return 0;
}
