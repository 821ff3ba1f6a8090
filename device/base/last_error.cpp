// device/base/last_error.cpp: one last-error value per thread.
#include "device/base/last_error.h"

namespace {
thread_local DWORD s_lastError = 0;
} // namespace

DWORD WINAPI GetLastError()
{
    return s_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    s_lastError = dwErrCode;
}
