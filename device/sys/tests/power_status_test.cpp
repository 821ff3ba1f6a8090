// Battery, memory and store figures come from the device settings.
#include "device/sys/power_status.h"

#include <gtest/gtest.h>

#include "device/base/device_settings.h"
#include "device/testing/device_folder_test.h"

namespace {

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
    EXPECT_EQ(75u, memory.dwMemoryLoad);

    STORE_INFORMATION store {};
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_EQ(33554432u, store.dwStoreSize);
    EXPECT_EQ(20971520u, store.dwFreeSize);
}

} // namespace
