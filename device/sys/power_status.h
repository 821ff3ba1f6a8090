// device/sys/power_status.h: battery and memory as the device reports them, device settings so
// tests and tools can set them (tools: noonlit-device setting ...):
//   battery.ac_line (0 offline, 1 online; default 0), battery.flag (1 high, 2 low, 4 critical,
//   8 charging, 128 none; default 1), battery.percent (0-100, 255 unknown; default 80),
//   battery.life_time / battery.full_life_time (seconds, default unknown 0xFFFFFFFF),
//   backup_battery.flag (default 1), backup_battery.percent (default 100),
//   memory.total_phys (default 32 MB), memory.avail_phys (default 18 MB),
//   memory.total_virtual (default 32 MB), memory.avail_virtual (default 30 MB).
// GetSystemPowerStatusEx reads the settings again only after one of them changed in any process
// (their change sequence, device/base/device_settings.h); polling it touches neither the store
// nor the heap. The object store's size comes from the volume settings (device/fs/volume_space.h).
#pragma once

#include "device/base/wintypes.h"

struct SYSTEM_POWER_STATUS_EX {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
};
using PSYSTEM_POWER_STATUS_EX = SYSTEM_POWER_STATUS_EX*;
static_assert(sizeof(SYSTEM_POWER_STATUS_EX) == 24);

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFFu

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

struct STORE_INFORMATION {
    DWORD dwStoreSize;
    DWORD dwFreeSize;
};
using LPSTORE_INFORMATION = STORE_INFORMATION*;

BOOL WINAPI GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX pstatus, BOOL fUpdate);
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);
BOOL WINAPI GetStoreInformation(LPSTORE_INFORMATION lpsi);
