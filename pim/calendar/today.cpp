// pim/calendar/today.cpp: today's date from the device clock, g_bUseDST, and the comparison
// with today.
// The local clock is read to the second, turned into seconds since 1970 UTC with the time zone
// (and its daylight-saving rule while g_bUseDST is non-zero) and back into calendar fields the
// same way. The zone is read at the first conversion on a device and kept until the device stops.
// Used from the client's one thread.
#include "pimvale/calendar.h"

#include "device/base/device_folder.h"
#include "device/sys/system_time.h"
#include "pim/calendar/apt_view_hook.h"
#include "pim/calendar/local_time.h"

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

LocalTime Now()
{
    SYSTEMTIME clock{};
    GetLocalTime(&clock);
    const LocalTime local = {clock.wYear, clock.wMonth, clock.wDay, clock.wHour, clock.wMinute,
                             clock.wSecond};
    const Daylight daylight = g_bUseDST ? Daylight::Apply : Daylight::Ignore;
    const TIME_ZONE_INFORMATION& zone = Zone();
    return UtcSecondsToLocal(LocalToUtcSeconds(local, zone, daylight), zone, daylight);
}

} // namespace

void PVL_GetToday(int& year, int& month, int& day)
{
    const LocalTime now = Now();
    year = now.year;
    month = now.month;
    day = now.day;
}

void PVL_GetToday(int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    const LocalTime now = Now();
    year = now.year;
    month = now.month;
    day = now.day;
    hour = now.hour;
    minute = now.minute;
    second = now.second;
}

int PVL_APT_CompareToday(int year, int month, int day)
{
    EnsureAptView();
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    PVL_GetToday(todayYear, todayMonth, todayDay);
    if (year != todayYear)
        return year < todayYear ? -1 : 1;
    if (month != todayMonth)
        return month < todayMonth ? -1 : 1;
    if (day != todayDay)
        return day < todayDay ? -1 : 1;
    return 0;
}
