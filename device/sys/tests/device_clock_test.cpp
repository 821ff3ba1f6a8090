// The device clock's modes, shared record and listeners.
#include "device/sys/device_clock.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/testing/device_folder_test.h"

namespace {

using DeviceClockTest = DeviceFolderTest;

// A tick is 100 nanoseconds, the FILETIME unit, so one second is 10,000,000 ticks.
constexpr int64_t kTicksPerSecond = 10000000;
// 2004-06-04 01:00:00 UTC (10:00 in Korea).
constexpr int64_t kJune4 = 127308996000000000LL;

// AdvanceClock takes milliseconds while DeviceNowTicks returns ticks: 5 * 60 * 1000 = 300,000 ms
// is 300 s, or 3,000,000,000 ticks past the fixed start. The sequence number has to differ
// afterwards, so that a reader comparing numbers can notice the change.
TEST_F(DeviceClockTest, FixedClockStandsStillAndAdvancesOnlyWhenAsked)
{
    SetClockFixed(kJune4);
    EXPECT_EQ(ClockMode::Fixed, DeviceClockMode());
    EXPECT_EQ(kJune4, DeviceNowTicks());
    uint32_t before = ClockSequence();
    AdvanceClock(5 * 60 * 1000);
    EXPECT_EQ(kJune4 + 300 * kTicksPerSecond, DeviceNowTicks());
    EXPECT_NE(before, ClockSequence());
}

TEST_F(DeviceClockTest, OffsetClockFollowsTheHostWithItsDifference)
{
    SetClockOffset(3600 * kTicksPerSecond);
    int64_t host = HostNowTicks();
    int64_t device = DeviceNowTicks();
    // The host and device clocks are read one after the other, so they can't match to the tick;
    // one second of slack covers the gap.
    EXPECT_NEAR(static_cast<double>(host + 3600 * kTicksPerSecond), static_cast<double>(device),
                static_cast<double>(kTicksPerSecond));
    SetClockHost();
    EXPECT_EQ(ClockMode::Host, DeviceClockMode());
}

TEST_F(DeviceClockTest, ZoneDefaultsToKoreaAndIsKeptAcrossRestart)
{
    TIME_ZONE_INFORMATION zone {};
    GetDeviceTimeZone(zone);
    // Bias is in minutes and is added to local time to get UTC, so -540 means nine hours ahead. A
    // zero wMonth means the zone has no daylight saving.
    EXPECT_EQ(-540, zone.Bias);
    EXPECT_EQ(0, zone.DaylightDate.wMonth);
    SetDeviceTimeZone(PacificTimeZone());
    SetClockFixed(kJune4);
    // Both zone and fixed time must survive the stop, since StartDevice is given only the folder.
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));
    GetDeviceTimeZone(zone);
    EXPECT_EQ(480, zone.Bias);
    EXPECT_EQ(kJune4, DeviceNowTicks());
}

TEST_F(DeviceClockTest, ListenersHearEveryChange)
{
    int heard = 0;
    // The callback holds a reference to a local, so it must be removed before the test returns. It
    // hears the set and the first advance, which makes 2; the advance after removal must not
    // count.
    int id = AddClockListener([&heard] { ++heard; });
    SetClockFixed(kJune4);
    AdvanceClock(1000);
    RemoveClockListener(id);
    AdvanceClock(1000);
    EXPECT_EQ(2, heard);
}

TEST_F(DeviceClockTest, ClockFileCutOrOverwrittenFromOutsideIsRebuiltNotReadPastItsEnd)
{
    const std::filesystem::path clock = DeviceRunFolder() / "clock";
    for (uintmax_t size : {uintmax_t(0), uintmax_t(7), uintmax_t(40)}) {
        SetClockFixed(kJune4);
        ASSERT_EQ(kJune4, DeviceNowTicks());
        std::filesystem::resize_file(clock, size);
        // This read has to come before the size check, because it is the access that meets the cut
        // file and puts a new record in place.
        EXPECT_EQ(ClockMode::Host, DeviceClockMode()) << size;   // a new record: the host's time
        EXPECT_GE(std::filesystem::file_size(clock), 40u);
        // One tick more than the earlier value, so a leftover of the old record can't pass for the
        // new one.
        SetClockFixed(kJune4 + 1);
        EXPECT_EQ(kJune4 + 1, DeviceNowTicks());
        TIME_ZONE_INFORMATION zone {};
        GetDeviceTimeZone(zone);
        EXPECT_EQ(KoreaTimeZone().Bias, zone.Bias);
    }
    {
        // Opening with both in and out keeps the file's length, so only the first four bytes
        // change. The enclosing block closes the stream, which flushes the bytes before the mode
        // is read.
        std::ofstream junk(clock, std::ios::binary | std::ios::in | std::ios::out);
        junk << "JUNK";
    }
    EXPECT_EQ(ClockMode::Host, DeviceClockMode());
}

} // namespace
