// device/base/last_error.h: the thread's last error, as the platform keeps it.
#pragma once

#include "device/base/wintypes.h"

DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);
