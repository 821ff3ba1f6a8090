// device/sys/process_table.h: the running programs of the device, table sys_process of store.db.
// 1. A row names a host process (pid and start time), the program's device path and the device
//    time it started; CreateProcessW adds it, the program's entry bridge adds it again (programs
//    started from a host shell) and removes it when the program ends.
// 2. Rows of processes that no longer run are deleted whenever the table is listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/base/host_process.h"

struct DeviceProcess {
    HostProcessId id;
    std::u16string devicePath;
    int64_t startedTicks = 0;   // device clock, FILETIME ticks (UTC)
};

[[nodiscard]] bool RegisterDeviceProcess(const HostProcessId& id, std::u16string_view devicePath);
void UnregisterDeviceProcess(const HostProcessId& id);
// Live programs, oldest first.
std::vector<DeviceProcess> RunningDeviceProcesses();
