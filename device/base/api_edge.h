// device/base/api_edge.h: the catch of every entry point of the device layer, so that no exception
// crosses into a C caller. Project code throws nothing; the standard library can (allocation
// above all). An entry point runs its body inside a try; its catch gives the real function's
// failure result:
//
//     BOOL WINAPI LineTo(HDC hdc, int x, int y)
//     try {
//         ...
//     } catch (...) {
//         return FailedAtEdge(FALSE);
//     }
//
// Functions that return their error code instead of setting the last error use StatusAtEdge.
#pragma once

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wintypes.h"

// Inside a catch handler only: logs what was thrown (std::bad_alloc aside, which is expected) on
// the device log's "edge" channel. Never throws.
void LogEscapedException() noexcept;

// Inside a catch handler only: logs it, sets the thread's last error to ERROR_NOT_ENOUGH_MEMORY and
// gives FAILURE back.
template<typename Result>
Result FailedAtEdge(Result failure) noexcept
{
    LogEscapedException();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
}

// The same for an entry point without a result.
void FailedAtEdge() noexcept;

// Inside a catch handler only, for a function that returns its error code: logs it and gives
// STATUS back; the last error stays.
template<typename Status>
Status StatusAtEdge(Status status) noexcept
{
    LogEscapedException();
    return status;
}
