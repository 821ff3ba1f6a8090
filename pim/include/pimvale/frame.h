// pimvale/frame.h: starting and stopping the library, its environment record and flags.
#pragma once

#include <cstdint>

#include "device/base/wintypes.h"
#include "device/db/object_store.h"
#include "pimvale/containers.h"
#include "pimvale/export.h"

// _stEnvFlag::dwKindMask: the kinds of data a client wants served.
inline constexpr uint32_t ENV_KIND_TASKS = 0x01;
inline constexpr uint32_t ENV_KIND_APPOINTMENTS = 0x02;
inline constexpr uint32_t ENV_KIND_CONTACTS = 0x04;
inline constexpr uint32_t ENV_KIND_ANNIVERSARIES = 0x10;

// The environment a client gives PVL_Initialize; the library keeps a copy of the whole record.
struct _stEnvFlag {
    uint32_t dwKindMask;    // ENV_KIND_ bits
    int32_t nYear;          // first current day of the appointment view; 0 or less: today's
    int32_t nMonth;
    int32_t nDay;
    uint32_t dwExtra;       // not read by the library
    uint32_t dwAptFlag;     // environment flags of appointments, kept as given
    uint32_t dwTskFlag;     // task display flags: bit 0 tasks on the month days, bit 1 on every
                            // day of a start..due span
    uint32_t dwCttFlag;     // environment flags of contacts, kept as given
};

// Object ids (CEOID) are the device's 32-bit record ids, the same type in every export.

// The data kinds; other values select nothing.
enum KIND_MODE { KIND_APT = 2, KIND_TSK = 3, KIND_CTT = 4 };

// Notices posted to the client window, both parameters 0.
#define PVL_MSG_APT_CHANGED 0x5F5
#define PVL_MSG_TSK_CHANGED 0x5F6
#define PVL_MSG_CTT_CHANGED 0x5F7
#define PVL_MSG_ANNI_CHANGED 0x5F8
#define PVL_MSG_CATE_CHANGED 0x5F9

// 1 when the library serves the kinds of ENV to WINDOW; 0 for a null window, a kinds mask
// without any served kind, or when the Pocket Outlook store or its object model cannot start.
PVL_API int PVL_Initialize(const _stEnvFlag& env, HWND window);
// 1 when every object was released; 0 when closing a store object failed (it and the objects
// after it stay in place).
PVL_API int PVL_Terminate();
// dwAptFlag, dwTskFlag or dwCttFlag for KIND_APT, KIND_TSK, KIND_CTT; 0 otherwise.
PVL_API DWORD PVL_GetEnvFlag(KIND_MODE kind);
// Sets a kind's flags and returns the previous value (0 for another kind). A new task value is
// also stored in the registry (0 when that fails; the value still holds) and resets the tasks.
PVL_API DWORD PVL_TunewellFlag(KIND_MODE kind, DWORD value);

// Pages through the appointments whose location equals LOCATION (exactly): from next to the
// record STARTOID (the last record when 0) it walks forwards (BACKWARD 0) or backwards, adds up
// to COUNT (at least 1) matching appointments to LIST, latest start first, and sets MOREFORWARD
// or MOREBACKWARD (the walk's direction only) to whether records lie beyond the page. 1, or 0
// when a database read fails.
PVL_API int PVL_ReadPNTAPT(int backward, CEOID startOid, int& moreForward, int& moreBackward,
                           CkPtrList& list, WCHAR* location, int count);
