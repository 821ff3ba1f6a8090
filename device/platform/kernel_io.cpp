// device/platform/kernel_io.cpp: KernelIoControl.
#include "device/platform/kernel_io.h"

#include "device/base/device_log.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"

// Accepts a single control code, for which it zeroes the optional byte count and writes to the
// reset log; other codes leave the count untouched and set the last error.
BOOL WINAPI KernelIoControl(DWORD dwIoControlCode, LPVOID, DWORD, LPVOID, DWORD, LPDWORD lpBytesReturned)
{
    if (dwIoControlCode != IOCTL_HAL_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (lpBytesReturned)
        *lpBytesReturned = 0;
    WriteDeviceLog("reset", "soft reset (IOCTL_HAL_REBOOT)");
    return TRUE;
}
