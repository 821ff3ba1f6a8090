// device/ipc/device_processes.h: joining this process to the device's other processes.
// JoinDeviceProcesses installs the window directory as the window manager's view of foreign
// windows and carries change reports to other processes. Every device program (the WinMain
// bridge) and the Today shell call it at start: the call is what keeps libdevice_ipc a needed
// library of theirs, whatever the linker drops. Calling it again does nothing.
#pragma once

void JoinDeviceProcesses();
