// pimvale/contacts.h: the contact view (every contact of the store, sorted by display name), the
// contact search, the shortcut numbers (1 .. 999) that contacts carry, and the contact
// environment value.
// Every export first makes sure the view exists; it exists only when the library serves
// contacts (kinds bit 0x04), and its exports must not be used otherwise.
// Returned records belong to the view until its reset or termination.
#pragma once

#include <cstdint>

#include "device/base/wintypes.h"
#include "pimvale/containers.h"
#include "pimvale/export.h"
#include "pimvale/nodes.h"

// One entry of a shortcut list; the list's owner frees it with PVL_SHORTCUT_CleanShortcutList.
struct ShortcutEntry {
    int32_t nNumber;            // 1 .. 999
    const WCHAR* pszPhone;      // the number it stands for, inside the contact's record
    _stCttNode* pContact;
};

// Contact search fields (flags of PVL_GetCttSearch).
#define PVL_CTT_SEARCH_NAME 0x1             // display name contains; or a Hangul initial
#define PVL_CTT_SEARCH_CATEGORY 0x2         // a category of that exact name
#define PVL_CTT_SEARCH_COMPANY 0x4
#define PVL_CTT_SEARCH_BUSINESS 0x8
#define PVL_CTT_SEARCH_HOME 0x10
#define PVL_CTT_SEARCH_MOBILE 0x20
#define PVL_CTT_SEARCH_PAGER 0x40
#define PVL_CTT_SEARCH_CAR 0x80
#define PVL_CTT_SEARCH_FAX 0x100
#define PVL_CTT_SEARCH_EMAIL 0x200
#define PVL_CTT_SEARCH_DIGITS 0x400         // equals the business, home or mobile digits
#define PVL_CTT_SEARCH_MOBILE_SC 0x1000     // the text's number is the mobile shortcut
#define PVL_CTT_SEARCH_HOME_SC 0x2000
#define PVL_CTT_SEARCH_BUSINESS_SC 0x4000

// Loads in idle time when not loaded (giving way to a waiting stylus tap), then the number of
// contacts / contact INDEX (null for an index outside the view).
PVL_API int PVL_CTT_GetSize();
PVL_API _stCttNode* PVL_CTT_GetAt(int index);
// Loads in idle time when not loaded; 1 when loaded.
PVL_API int PVL_CTT_OnIdle();
// Frees every contact, reads them again in full and posts 0x5F7 to the client window.
PVL_API void PVL_CTT_ResetData();
// Appends to the empty LIST every contact (_stCttNode*) that a field of FLAGS matches with
// TEXT, each once, in view order. 0 when TEXT is empty or LIST is not; 1 otherwise (also for
// FLAGS 0, adding nothing).
PVL_API int PVL_GetCttSearch(DWORD flags, const WCHAR* text, CkPtrList& list);
// Contact environment value 1 (CBDef) for KEY 1, else 0.
PVL_API DWORD PVL_GetCttEnv(DWORD key);
// KEY 1: sets the value and writes it to the registry; the previous value, or 0 when the
// registry write fails (the value holds either way). Other keys: 0.
PVL_API DWORD PVL_SetCttEnv(DWORD key, DWORD value);

// The telephone number that shortcut NUMBER stands for, or null.
PVL_API const WCHAR* PVL_SHORTCUT_GetEntireNum(int number);
// 1 when a contact uses NUMBER, else 0.
PVL_API int PVL_SHORTCUT_IsShortCutExist(int number);
// USED: the smallest (LOWEST) or largest shortcut in use; not USED: the smallest number from 1
// upward or the largest from 999 downward that no contact uses. 0 when there is none.
PVL_API int PVL_SHORTCUT_GetBndShortcutNum(int used, int lowest);
// Fills the empty LIST with a ShortcutEntry per shortcut in use, in number order (equal numbers
// in contact order, then mobile, home, business). 0 when LIST was not empty or memory ran out
// (nothing is added then).
PVL_API int PVL_SHORTCUT_MakeShortcutList(CkPtrList& list);
// Frees every ShortcutEntry of LIST and empties it; 1.
PVL_API int PVL_SHORTCUT_CleanShortcutList(CkPtrList& list);
