// Today's date from the device clock and zone, and the comparison with today.
#include <gtest/gtest.h>

#include "device/sys/device_clock.h"
#include "device/testing/device_folder_test.h"
#include "pimvale/pimvale.h"

namespace {

// FILETIME ticks of a UTC moment given as seconds since 1970.
int64_t TicksOfUnix(int64_t seconds)
{
    // FILETIME counts 100 ns ticks from 1601, which lies 11644473600 seconds before 1970, so
    // second 0 gives 116444736000000000.
    return (seconds + 11644473600LL) * 10000000LL;
}

struct Now { int y, mo, d, h, mi, s; };

Now Today()
{
    Now now{};
    PVL_GetToday(now.y, now.mo, now.d, now.h, now.mi, now.s);
    return now;
}

class TodayTest : public DeviceFolderTest {
protected:
    void TearDown() override
    {
        // The switch is a global that outlives a test, so it goes back to 1 here even when a test
        // has failed halfway.
        g_bUseDST = 1;
        DeviceFolderTest::TearDown();
    }
};

TEST_F(TodayTest, IsTheLocalDateAndTimeOfTheDeviceClockInKorea)
{
    // The test sets no zone itself; the nine hours from 03:34 to 12:34 come from the zone the
    // fixture starts with.
    SetClockFixed(TicksOfUnix(1086320096));   // 2004-06-04 03:34:56 UTC
    const Now now = Today();
    EXPECT_TRUE(now.y == 2004 && now.mo == 6 && now.d == 4) << now.y << '-' << now.mo << '-' << now.d;
    EXPECT_TRUE(now.h == 12 && now.mi == 34 && now.s == 56) << now.h << ':' << now.mi << ':' << now.s;
    int y = 0, m = 0, d = 0;
    PVL_GetToday(y, m, d);
    EXPECT_TRUE(y == 2004 && m == 6 && d == 4);
    // 2004-06-04 15:00 UTC is already 5 June in Korea.
    SetClockFixed(TicksOfUnix(1086361200));
    PVL_GetToday(y, m, d);
    EXPECT_TRUE(y == 2004 && m == 6 && d == 5);
}

TEST_F(TodayTest, FollowsTheLocalClockInADaylightSavingZoneWithOrWithoutTheSwitch)
{
    SetDeviceTimeZone(PacificTimeZone());
    struct Case { int64_t utc; Now local; };
    const Case cases[] = {
        {1086375600, {2004, 6, 4, 12, 0, 0}},    // summer: UTC−7
        {1074196800, {2004, 1, 15, 12, 0, 0}},   // winter: UTC−8
    };
    // Both settings expect the same hours, because PVL_GetToday uses the switch on the way to UTC
    // and again on the way back, so its effect cancels out.
    for (int useDst : {1, 0}) {
        g_bUseDST = useDst;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "g_bUseDST " << useDst << " utc " << c.utc);
            SetClockFixed(TicksOfUnix(c.utc));
            const Now now = Today();
            EXPECT_TRUE(now.y == c.local.y && now.mo == c.local.mo && now.d == c.local.d &&
                        now.h == c.local.h && now.mi == c.local.mi && now.s == c.local.s)
                << now.y << '-' << now.mo << '-' << now.d << ' ' << now.h << ':' << now.mi;
        }
    }
}

TEST_F(TodayTest, CompareTodayOrdersByYearThenMonthThenDay)
{
    SetClockFixed(TicksOfUnix(1104483600));   // 2004-12-31 09:00 UTC, 18:00 in Korea
    struct Case { int y, m, d, result; };
    // The result is -1 for a date before today and 1 for one after it. 2005-01-31 is later
    // although its month is smaller, and 2004-11-31 and 2004-12-32 show that the fields are
    // compared without checking that the date exists.
    const Case cases[] = {
        {2004, 12, 30, -1}, {2004, 12, 31, 0}, {2005, 1, 1, 1},
        {2003, 12, 31, -1}, {2005, 1, 31, 1}, {2004, 11, 31, -1}, {2004, 12, 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        EXPECT_EQ(c.result, PVL_APT_CompareToday(c.y, c.m, c.d));
    }
}

} // namespace
