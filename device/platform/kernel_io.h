// device/platform/kernel_io.h: the hardware abstraction layer's control codes.
#pragma once

#include "device/base/wintypes.h"

// Soft reset: warm boot, the object store kept. Logged in log/reset.log; the device's programs
// go on running (the host does not reboot).
#define IOCTL_HAL_REBOOT 0x0101003C

// TRUE for IOCTL_HAL_REBOOT; any other code: FALSE with ERROR_NOT_SUPPORTED.
BOOL WINAPI KernelIoControl(DWORD dwIoControlCode, LPVOID lpInBuf, DWORD nInBufSize, LPVOID lpOutBuf,
                            DWORD nOutBufSize, LPDWORD lpBytesReturned);
