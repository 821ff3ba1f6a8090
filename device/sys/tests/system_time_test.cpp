// Time calls over the device clock: calendar conversion, time zones with and without daylight
// saving, the tick count.
#include "device/sys/system_time.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/testing/device_folder_test.h"

namespace {

using SystemTime = DeviceFolderTest;

// Checks calendar conversion, time zones and the tick count against a clock the tests set
// themselves. Times are FILETIME ticks of 100 ns counted from 1601, so 10000 ticks are a
// millisecond and 36000000000 an hour. Most expectations are offsets from this one instant. Fixing
// the clock first makes the local and system times exact.
constexpr int64_t k20040604T1000Z = 127308168000000000;   // 2004-06-04 10:00 UTC, a Friday

FILETIME Ft(int64_t ticks)
{
    return TicksToFileTime(ticks);
}

TEST_F(SystemTime, ConvertsCalendarFieldsBothWays)
{
    SYSTEMTIME st {};
    // Adds 12345 ms, which must split into 12 seconds and 345 milliseconds.
    FILETIME ft = Ft(k20040604T1000Z + 12345 * 10000);
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(2004, st.wYear);
    EXPECT_EQ(6, st.wMonth);
    EXPECT_EQ(4, st.wDay);
    EXPECT_EQ(5, st.wDayOfWeek);   // Friday
    EXPECT_EQ(10, st.wHour);
    EXPECT_EQ(0, st.wMinute);
    EXPECT_EQ(12, st.wSecond);
    EXPECT_EQ(345, st.wMilliseconds);
    FILETIME back {};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    EXPECT_EQ(k20040604T1000Z + 12345 * 10000, FileTimeTicks(back));

    // The fields run year, month, day of week, day; the weekday is left 0 since the conversion
    // does not need it. This date is tick 0.
    SYSTEMTIME epoch {1601, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &back));
    EXPECT_EQ(0, FileTimeTicks(back));
    // 2000 is a leap year because 400 divides it; 1900, in the list below, is not.
    SYSTEMTIME leap {2000, 2, 0, 29, 23, 59, 59, 999};
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &back));
    // One fault per entry: no 29 February in 1900, month 13, 31 June, hour 24, and a year before
    // the first tick.
    const SYSTEMTIME bad[] = {{1900, 2, 0, 29, 0, 0, 0, 0}, {2004, 13, 0, 1, 0, 0, 0, 0},
                              {2004, 6, 0, 31, 0, 0, 0, 0}, {2004, 6, 0, 4, 24, 0, 0, 0}, {1600, 12, 0, 31, 0, 0, 0, 0}};
    for (const SYSTEMTIME& b : bad) {
        SCOPED_TRACE(testing::Message() << b.wYear << '-' << b.wMonth << '-' << b.wDay);
        EXPECT_FALSE(SystemTimeToFileTime(&b, &back));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
}

TEST_F(SystemTime, KoreaIsNineHoursAheadWithoutDaylightSaving)
{
    SetClockFixed(k20040604T1000Z);
    SYSTEMTIME local {}, utc {};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(19, local.wHour);
    EXPECT_EQ(10, utc.wHour);
    TIME_ZONE_INFORMATION zone {};
    // The test sets no zone, so this is the device's default; a zone without daylight saving
    // reports UNKNOWN, not STANDARD.
    EXPECT_EQ(static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN), GetTimeZoneInformation(&zone));
    // The bias is in minutes and is added to local time to get UTC, so nine hours ahead is -540.
    EXPECT_EQ(-540, zone.Bias);
    FILETIME ft = Ft(k20040604T1000Z), localFt {}, utcFt {};
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &localFt));
    EXPECT_EQ(k20040604T1000Z + 9 * 36000000000LL, FileTimeTicks(localFt));
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFt, &utcFt));
    EXPECT_EQ(k20040604T1000Z, FileTimeTicks(utcFt));
}

TEST_F(SystemTime, PacificZoneFollowsItsDaylightSavingRules)
{
    SetDeviceTimeZone(PacificTimeZone());
    constexpr int64_t kHour = 36000000000LL;
    // 2004: daylight from 4 April 02:00 PST (10:00 UTC) to 31 October 02:00 PDT (09:00 UTC).
    struct Case { int64_t utc; int localHour; DWORD id; };
    // The cases sit a minute before and exactly at each change. In April local time jumps from
    // 01:59 to 03:00; in October the hour 1 occurs twice, so only the zone id tells the two apart.
    const Case cases[] = {
        {127255463400000000, 1, TIME_ZONE_ID_STANDARD},    // 4 Apr 09:59 UTC = 01:59 PST
        {127255464000000000, 3, TIME_ZONE_ID_DAYLIGHT},    // 4 Apr 10:00 UTC = 03:00 PDT
        {k20040604T1000Z, 3, TIME_ZONE_ID_DAYLIGHT},       // 4 Jun 10:00 UTC = 03:00 PDT
        {127436867400000000, 1, TIME_ZONE_ID_DAYLIGHT},    // 31 Oct 08:59 UTC = 01:59 PDT
        {127436868000000000, 1, TIME_ZONE_ID_STANDARD},    // 31 Oct 09:00 UTC = 01:00 PST
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.utc);
        SetClockFixed(c.utc);
        SYSTEMTIME local {};
        GetLocalTime(&local);
        EXPECT_EQ(c.localHour, local.wHour);
        TIME_ZONE_INFORMATION zone {};
        EXPECT_EQ(c.id, GetTimeZoneInformation(&zone));
    }
    FILETIME summer = Ft(k20040604T1000Z), local {}, back {};
    ASSERT_TRUE(FileTimeToLocalFileTime(&summer, &local));
    // The clock still stands at the last case, in standard time, yet seven hours are expected: the
    // offset follows the converted time, not the current one.
    EXPECT_EQ(k20040604T1000Z - 7 * kHour, FileTimeTicks(local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(k20040604T1000Z, FileTimeTicks(back));
    // 150 days earlier is 6 January, in standard time, hence eight hours.
    FILETIME winter = Ft(k20040604T1000Z - 150 * 24 * kHour);
    ASSERT_TRUE(FileTimeToLocalFileTime(&winter, &local));
    EXPECT_EQ(FileTimeTicks(winter) - 8 * kHour, FileTimeTicks(local));
}

TEST_F(SystemTime, SetLocalTimeFixesTheClockAndTicksFollowIt)
{
    SYSTEMTIME local {2004, 6, 0, 4, 10, 0, 0, 0};
    ASSERT_TRUE(SetLocalTime(&local));
    EXPECT_EQ(ClockMode::Fixed, DeviceClockMode());
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    // 10:00 local in the default zone, nine hours ahead, is 01:00 UTC.
    EXPECT_EQ(1, utc.wHour);
    DWORD before = GetTickCount();
    AdvanceClock(1500);
    // Unsigned subtraction gives the right difference even if the tick count wraps between the two
    // calls.
    EXPECT_EQ(1500u, GetTickCount() - before);
}

} // namespace
