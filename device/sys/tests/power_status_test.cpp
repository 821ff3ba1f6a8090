// Battery, memory and store figures come from the device settings.
#include "device/sys/power_status.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "device/base/device_folder.h"
#include "device/base/device_settings.h"
#include "device/base/store.h"
#include "device/testing/device_folder_test.h"

namespace {

// Checks that power, memory and store readings follow the device settings, and that repeated power
// readings leave the settings database alone. The tests run on the fresh device of their fixture,
// so a first reading shows defaults and a setting written later must show in the next reading. The
// second test proves the caching by counting SQL statements with an sqlite3 trace callback, which
// increments this counter.
int s_statements = 0;

int CountStatement(unsigned, void*, void*, void*)
{
    ++s_statements;
    return 0;
}

using PowerStatus = DeviceFolderTest;

TEST_F(PowerStatus, DefaultsAreSaneAndSettingsChangeThem)
{
    SYSTEM_POWER_STATUS_EX power {};
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    EXPECT_EQ(AC_LINE_OFFLINE, power.ACLineStatus);
    EXPECT_EQ(80, power.BatteryLifePercent);
    ASSERT_TRUE(WriteDeviceSetting("battery.percent", "15"));
    ASSERT_TRUE(WriteDeviceSetting("battery.flag", "2"));
    ASSERT_TRUE(WriteDeviceSetting("battery.ac_line", "1"));
    // FALSE asks for no refresh, yet the settings just written must show all the same.
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, FALSE));
    EXPECT_EQ(15, power.BatteryLifePercent);
    EXPECT_EQ(BATTERY_FLAG_LOW, power.BatteryFlag);
    EXPECT_EQ(AC_LINE_ONLINE, power.ACLineStatus);

    ASSERT_TRUE(WriteDeviceSetting("memory.total_phys", "1000"));
    ASSERT_TRUE(WriteDeviceSetting("memory.avail_phys", "250"));
    MEMORYSTATUS memory {};
    GlobalMemoryStatus(&memory);
    EXPECT_EQ(1000u, memory.dwTotalPhys);
    EXPECT_EQ(250u, memory.dwAvailPhys);
    // The load is the used share in percent: (1000 - 250) / 1000 gives 75.
    EXPECT_EQ(75u, memory.dwMemoryLoad);

    STORE_INFORMATION store {};
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_EQ(33554432u, store.dwStoreSize);
    EXPECT_EQ(20971520u, store.dwFreeSize);
}

TEST_F(PowerStatus, RepeatedReadingsSkipTheStoreUntilASettingChanges)
{
    SYSTEM_POWER_STATUS_EX power {};
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    sqlite3* db = Store::Get()->Db();
    // The trace goes in after the first reading, which may query the store, so only the two
    // readings below are counted.
    ASSERT_EQ(SQLITE_OK, sqlite3_trace_v2(db, SQLITE_TRACE_STMT, CountStatement, nullptr));
    s_statements = 0;
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, FALSE));
    EXPECT_EQ(0, s_statements);
    EXPECT_EQ(80, power.BatteryLifePercent);

    ASSERT_TRUE(WriteDeviceSetting("battery.percent", "42"));
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    EXPECT_EQ(42, power.BatteryLifePercent);
    ASSERT_TRUE(DeleteDeviceSetting("battery.percent"));
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    EXPECT_EQ(80, power.BatteryLifePercent);
    // An empty mask with a null callback removes the trace before the test switches devices.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);

    // Another device starts with its own settings, whatever this one's reading was.
    ASSERT_TRUE(WriteDeviceSetting("battery.percent", "7"));
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    const std::filesystem::path other = m_folder.string() + "-other";
    std::filesystem::remove_all(other);
    // The 7 read above must not survive the switch: the new folder has no battery.percent, so the
    // default 80 returns.
    ASSERT_TRUE(StartDevice(other));
    ASSERT_TRUE(GetSystemPowerStatusEx(&power, TRUE));
    EXPECT_EQ(80, power.BatteryLifePercent);
    StopDevice();
    std::filesystem::remove_all(other);
}

} // namespace
