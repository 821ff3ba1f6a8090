// pimvale/tsk_detail.h: one task as the planner shows and edits it, read from and written back to
// the Pocket Outlook object model; writes bring the task view up to date and enter the library's
// own-change list.
// A record is the caller's. Between PVL_GetTskDetail and PVL_ReleaseTskDetail it owns its note
// bytes; only PVL_ReleaseTskDetail frees them, PVL_CleanTskDetail forgets them. A failing export
// returns 0 (or null) with the thread's last error set: ERROR_INVALID_PARAMETER for a null record,
// ERROR_FILE_NOT_FOUND for an oid the store does not have, ERROR_WRITE_FAULT for a write the store
// refused (then nothing of it is stored). Every export runs on the thread that initialised the
// library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/base/wintypes.h"
#include "device/db/object_store.h"
#include "pimvale/export.h"
#include "pimvale/nodes.h"
#include "pimvale/records.h"

// Change flags: the groups PVL_ModifyTskDetail writes.
inline constexpr uint32_t TSK_CHANGE_SUBJECT = 0x1;
inline constexpr uint32_t TSK_CHANGE_CATEGORIES = 0x2;
inline constexpr uint32_t TSK_CHANGE_DATES = 0x4;          // start date and due date
inline constexpr uint32_t TSK_CHANGE_IMPORTANCE = 0x10;
inline constexpr uint32_t TSK_CHANGE_COMPLETE = 0x20;
inline constexpr uint32_t TSK_CHANGE_SENSITIVITY = 0x40;
inline constexpr uint32_t TSK_CHANGE_REMINDER = 0x80;      // reminder set and, when set, its time
inline constexpr uint32_t TSK_CHANGE_RECURRENCE = 0x100;
inline constexpr uint32_t TSK_CHANGE_NOTE = 0x80000000;

struct _stTskNodeDetail {
    uint32_t dwChange;          // TSK_CHANGE_ bits
    uint32_t dwOid;
    WCHAR szSubject[64];        // "[제목없음]" after reading when the store has none
    WCHAR szCategories[64];     // names separated by commas or semicolons
    int32_t bHasStart;
    SYSTEMTIME stStart;         // local date
    int32_t bHasDue;
    SYSTEMTIME stDue;
    int32_t bComplete;
    int32_t nImportance;        // 0 low, 1 normal, 2 high
    int32_t nSensitivity;       // 2 private
    int32_t bReminderSet;
    SYSTEMTIME stReminder;      // local date and time of the reminder
    int32_t bRecurring;
    // The pattern part only (no times, no exceptions); nSpare is the occurrence count (a write
    // with 1 or more ends the pattern after that many).
    _stRecurrUnit stRecurr;
    CEBLOB stNote;              // bytes from LocalAlloc, freed with LocalFree
};

static_assert(offsetof(_stTskNodeDetail, stStart) == 268);

// Reads task OID into DETAIL (cleaned first).
PVL_API int PVL_GetTskDetail(_stTskNodeDetail* detail, CEOID oid);
// Frees the note bytes, then cleans.
PVL_API int PVL_ReleaseTskDetail(_stTskNodeDetail* detail);
// All zero; 1.
PVL_API int PVL_CleanTskDetail(_stTskNodeDetail* detail);
// Writes the record as a new task, sets its oid and answers the task view's record for it.
PVL_API _stTskNode* PVL_InsertTskDetail(_stTskNodeDetail* detail);
// Writes the groups the change flags name (the recurrence group writes or clears the pattern of
// the whole series) and answers the task view's record for it, looked up after any reset.
PVL_API _stTskNode* PVL_ModifyTskDetail(_stTskNodeDetail* detail);
// Deletes the task (a recurring one with its whole series).
PVL_API int PVL_DeleteTskDetail(_stTskNodeDetail* detail);
