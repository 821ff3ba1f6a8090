// item/current_moment.cpp: reading CurrentMoment from the device clock and time zone.
#include "item/current_moment.h"

#include <cstdint>

#include "device/sys/system_time.h"

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

// Minutes to add to local time for UTC at the moment UTCTICKS, as the switch says.
int64_t BiasAt(const TIME_ZONE_INFORMATION& zone, int64_t utcTicks)
{
    if (!g_bUseDST || zone.DaylightDate.wMonth == 0)
        return zone.Bias;
    return zone.Bias + (IsDaylightTime(zone, utcTicks) ? zone.DaylightBias : zone.StandardBias);
}

} // namespace

CurrentMoment ReadCurrentMoment()
{
    SYSTEMTIME local {};
    GetLocalTime(&local);
    TIME_ZONE_INFORMATION zone {};
    GetTimeZoneInformation(&zone);

    FILETIME localFile {};
    if (!SystemTimeToFileTime(&local, &localFile))
        return {};
    const int64_t localTicks = FileTimeTicks(localFile);
    // Local to UTC: the daylight bias counts when the moment it gives lies in daylight time.
    int64_t bias = zone.Bias;
    if (g_bUseDST && zone.DaylightDate.wMonth != 0) {
        const int64_t daylightUtc = localTicks + (zone.Bias + zone.DaylightBias) * 60 * kTicksPerSecond;
        bias = IsDaylightTime(zone, daylightUtc) ? zone.Bias + zone.DaylightBias : zone.Bias + zone.StandardBias;
    }
    const int64_t seconds = localTicks / kTicksPerSecond + bias * 60 - kSecondsFrom1601To1970;

    // UTC back to local calendar fields.
    const int64_t utcTicks = (seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
    const FILETIME back = TicksToFileTime(utcTicks - BiasAt(zone, utcTicks) * 60 * kTicksPerSecond);
    SYSTEMTIME fields {};
    if (!FileTimeToSystemTime(&back, &fields))
        return {};
    CurrentMoment now;
    now.nYear = fields.wYear;
    now.nMonth = fields.wMonth;
    now.nDay = fields.wDay;
    now.nHour = fields.wHour;
    now.nMinute = fields.wMinute;
    now.nWeekday = fields.wDayOfWeek;
    return now;
}
