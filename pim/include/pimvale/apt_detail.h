// pimvale/apt_detail.h: one appointment as the planner shows and edits it, with every field, read
// from and written back to the Pocket Outlook object model; writes bring the appointment view up
// to date and enter the library's own-change list.
// A record is the caller's. Between PVL_GetAptDetail and PVL_ReleaseAptDetail it owns its note
// bytes, its recipient records and possibly its recurrence exception list; only
// PVL_ReleaseAptDetail frees them, PVL_CleanAptDetail forgets them. Every export returns 1 for
// success and 0 for failure and runs on the thread that initialised the library.
#pragma once

#include <cstdint>

#include "device/base/wintypes.h"
#include "device/db/object_store.h"
#include "pimvale/containers.h"
#include "pimvale/export.h"
#include "pimvale/records.h"

// Change flags: the groups PVL_ModifyAptDetail writes.
inline constexpr uint32_t APT_CHANGE_SUBJECT = 0x1;
inline constexpr uint32_t APT_CHANGE_LOCATION = 0x2;
inline constexpr uint32_t APT_CHANGE_CATEGORIES = 0x4;
inline constexpr uint32_t APT_CHANGE_TIME = 0x8;           // all-day, start and end
inline constexpr uint32_t APT_CHANGE_BUSY = 0x10;
inline constexpr uint32_t APT_CHANGE_SENSITIVITY = 0x20;
inline constexpr uint32_t APT_CHANGE_REMINDER = 0x40;      // reminder set and minutes
inline constexpr uint32_t APT_CHANGE_RECIPIENTS = 0x80;
inline constexpr uint32_t APT_CHANGE_RECURRENCE = 0x100;
inline constexpr uint32_t APT_CHANGE_NOTE = 0x80000000;

// One recipient, a heap block of the record's recipient array.
struct _stAptRecipient {
    WCHAR szName[64];
    WCHAR szAddress[64];
};

struct _stAptNodeDetail {
    uint32_t dwChange;          // APT_CHANGE_ bits
    uint32_t dwOid;
    WCHAR szSubject[64];        // "[제목없음]" after reading when the store has none
    WCHAR szLocation[64];
    WCHAR szCategories[64];     // names separated by commas or semicolons
    SYSTEMTIME stStart;         // local
    SYSTEMTIME stEnd;
    int32_t bAllDay;
    int32_t nBusyStatus;        // 2 in a clean record
    int32_t nSensitivity;       // 2 private
    int32_t bReminderSet;
    int32_t nReminderMinutes;   // before the start
    int32_t bRecurring;
    // -1 the appointment itself; 0 a regular occurrence; n > 0 the n-th exception (from 1).
    int32_t nOccurrence;
    // The pattern part only; nSpare is the occurrence count (a write with 1 or more ends the
    // pattern after that many). For an occurrence stNode holds its start and end.
    _stRecurrUnit stRecurr;
    CkPtrArray arRecipients;    // _stAptRecipient*, owned
    CEBLOB stNote;              // bytes from LocalAlloc, freed with LocalFree
};

// Reads appointment OID; with OCCURRENCE other than 0 it then picks the occurrence on WHEN's date:
// the exception of that date when one is kept, else the regular occurrence at WHEN's time (0 when
// the appointment does not recur or WHEN is missing).
PVL_API int PVL_GetAptDetail(_stAptNodeDetail* detail, CEOID oid, int occurrence,
                             SYSTEMTIME* when);
PVL_API int PVL_ReleaseAptDetail(_stAptNodeDetail* detail);
PVL_API int PVL_CleanAptDetail(_stAptNodeDetail* detail);
// Writes the record as a new appointment and sets its oid.
PVL_API int PVL_InsertAptDetail(_stAptNodeDetail* detail);
// Writes the groups the change flags name into the appointment, occurrence or exception the
// selector names (a regular occurrence takes subject, location, time, busy status and note).
PVL_API int PVL_ModifyAptDetail(_stAptNodeDetail* detail);
PVL_API int PVL_DeleteAptDetail(_stAptNodeDetail* detail);
