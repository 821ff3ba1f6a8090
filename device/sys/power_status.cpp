// device/sys/power_status.cpp: power, memory and store figures from the device settings.
#include "device/sys/power_status.h"

#include <algorithm>
#include <mutex>

#include "device/base/device_folder.h"
#include "device/base/device_settings.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/volume_space.h"

namespace {

// Answers power, memory and store queries from device settings and the object store's volume
// figures. Settings are read with a default and clamped to the field's width, so 300 in a byte
// field becomes 255 and -1 becomes 0. The power status is kept in one mutex-guarded cache per
// process until the settings' change sequence moves or the device stops; the memory and store
// queries keep nothing here.
BYTE ByteSetting(const char* name, int64_t fallback)
{
    return static_cast<BYTE>(std::clamp<int64_t>(ReadDeviceSettingInt(name, fallback), 0, 255));
}

DWORD DwordSetting(const char* name, int64_t fallback)
{
    return static_cast<DWORD>(std::clamp<int64_t>(ReadDeviceSettingInt(name, fallback), 0, 0xFFFFFFFFLL));
}

SYSTEM_POWER_STATUS_EX PowerStatusFromSettings()
{
    SYSTEM_POWER_STATUS_EX status {};
    status.ACLineStatus = ByteSetting("battery.ac_line", AC_LINE_OFFLINE);
    status.BatteryFlag = ByteSetting("battery.flag", BATTERY_FLAG_HIGH);
    status.BatteryLifePercent = ByteSetting("battery.percent", 80);
    status.BatteryLifeTime = DwordSetting("battery.life_time", BATTERY_LIFE_UNKNOWN);
    status.BatteryFullLifeTime = DwordSetting("battery.full_life_time", BATTERY_LIFE_UNKNOWN);
    status.BackupBatteryFlag = ByteSetting("backup_battery.flag", BATTERY_FLAG_HIGH);
    status.BackupBatteryLifePercent = ByteSetting("backup_battery.percent", 100);
    status.BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    status.BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    return status;
}

// The power status last read from the settings, kept while their change sequence stands.
struct PowerCache {
    std::mutex lock;                       // guards the members below
    bool valid = false;                    // false again when the device stops
    uint32_t sequence = 0;
    SYSTEM_POWER_STATUS_EX status {};
    bool hookAdded = false;
};

PowerCache& Cache()
{
    // Allocated once and never deleted, so the stop hook can still use it while the process shuts
    // down.
    static PowerCache* cache = new PowerCache;
    return *cache;
}

} // namespace

BOOL WINAPI GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX pstatus, BOOL)
{
    if (!pstatus) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The settings are the driver: a fresh reading and a cached one are the same unless a setting
    // changed, which the sequence tells. It is read before the settings it stands for.
    const std::optional<uint32_t> sequence = DeviceSettingsSequence();
    PowerCache& cache = Cache();
    std::scoped_lock lock(cache.lock);
    // Added once per process, so polling does not pile up hooks. Clearing `valid` makes the next
    // call read the settings again whatever the sequence says.
    if (!cache.hookAdded) {
        cache.hookAdded = true;
        AddDeviceStopHook([] {
            std::scoped_lock stopLock(Cache().lock);
            Cache().valid = false;
        });
    }
    // Without a sequence every call reads the settings and the result is not marked valid. If a
    // setting changes after the sequence was read, the older number is stored with the newer
    // figures and the next call reads again.
    if (!sequence || !cache.valid || cache.sequence != *sequence) {
        cache.status = PowerStatusFromSettings();
        cache.valid = sequence.has_value();
        cache.sequence = sequence.value_or(0);
    }
    *pstatus = cache.status;
    return TRUE;
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer)
{
    if (!lpBuffer)
        return;
    MEMORYSTATUS status {};
    status.dwLength = sizeof status;
    status.dwTotalPhys = DwordSetting("memory.total_phys", 32LL << 20);
    status.dwAvailPhys = std::min(DwordSetting("memory.avail_phys", 18LL << 20), status.dwTotalPhys);
    status.dwTotalVirtual = DwordSetting("memory.total_virtual", 32LL << 20);
    status.dwAvailVirtual = std::min(DwordSetting("memory.avail_virtual", 30LL << 20), status.dwTotalVirtual);
    // By default 18 of 32 MB are free, 56 percent after truncation, so the load is 44. The product
    // needs 64 bits from about 41 MB free, and the caps above keep the subtraction from going
    // below zero.
    status.dwMemoryLoad = status.dwTotalPhys
        ? static_cast<DWORD>(100 - static_cast<uint64_t>(status.dwAvailPhys) * 100 / status.dwTotalPhys)
        : 0;
    *lpBuffer = status;
}

BOOL WINAPI GetStoreInformation(LPSTORE_INFORMATION lpsi)
{
    if (!lpsi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    VolumeSpace space = ObjectStoreSpace();
    // Sizes of 4 GB and more report 0xFFFFFFFF, where a plain cast would wrap 5 GB to 1 GB.
    lpsi->dwStoreSize = static_cast<DWORD>(std::min<uint64_t>(space.total, 0xFFFFFFFFu));
    lpsi->dwFreeSize = static_cast<DWORD>(std::min<uint64_t>(space.free, 0xFFFFFFFFu));
    return TRUE;
}
