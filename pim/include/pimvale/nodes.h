// pimvale/nodes.h: the list nodes of tasks, contacts, categories and anniversaries, as Pimvale's
// lists hold them (appointments: pimvale/records.h). Fixed-size records with inline strings of
// 64 UTF-16 units (63 characters and a terminator); fields keep their order and widths.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/base/wintypes.h"

// _stTskNode::nImportance.
inline constexpr int32_t TSK_IMPORTANCE_LOW = 0;
inline constexpr int32_t TSK_IMPORTANCE_NORMAL = 1;
inline constexpr int32_t TSK_IMPORTANCE_HIGH = 2;
// _stTskNode::dwMarks.
inline constexpr uint32_t TSK_MARK_REMINDER = 0x1;
inline constexpr uint32_t TSK_MARK_PRIVATE = 0x2;      // sensitivity private
inline constexpr uint32_t TSK_MARK_NOTE = 0x4;

// One task.
struct _stTskNode {
    uint32_t dwOid;             // object id in "Tasks Database"
    WCHAR szSubject[64];
    int32_t bHasStart;          // 0 when the start is missing or in year 4501 (no date)
    int32_t nStartYear;
    int32_t nStartMonth;
    int32_t nStartDay;
    int32_t bHasDue;
    int32_t nDueYear;
    int32_t nDueMonth;
    int32_t nDueDay;
    int32_t bComplete;
    int32_t nImportance;        // TSK_IMPORTANCE_
    int32_t nSensitivity;       // 2 private; 0 after loading
    int32_t nCateCount;         // 0..32
    int32_t nCategories[32];    // bit indices; the first nCateCount are used
    int32_t nRecurring;         // 1: the task has a recurrence pattern
    uint32_t dwMarks;           // TSK_MARK_ bits
};

// One contact.
struct _stCttNode {
    uint32_t dwOid;             // object id in "Contacts Database"
    WCHAR szDisplayName[64];
    WCHAR szCompany[64];
    WCHAR szJobTitle[64];
    WCHAR szBusinessPhone[64];
    WCHAR szHomePhone[64];
    WCHAR szMobilePhone[64];
    WCHAR szPager[64];
    WCHAR szCarPhone[64];
    WCHAR szBusinessFax[64];
    WCHAR szEmail[64];
    int32_t nCateCount;
    int32_t nCategories[32];
    WCHAR szBusinessDigits[33]; // the number's digits 0-9, at most 32, zero-terminated
    WCHAR szHomeDigits[33];
    WCHAR szMobileDigits[33];
    int32_t nShortcuts[3];      // shortcut numbers of the mobile, home, business number; 0 none
    int32_t bExtension;         // 1 when the node is created
    WCHAR szExtension[256];
};

// _stCateNode::dwChange: the extension fields a write changes.
inline constexpr uint32_t CATE_CHANGE_NUMBER = 0x1;
inline constexpr uint32_t CATE_CHANGE_TEXT = 0x2;

// One category.
struct _stCateNode {
    uint32_t dwChange;          // for an extension write: CATE_CHANGE_ bits
    uint32_t dwId;              // object id in "\Categories Database"
    WCHAR szName[64];
    int32_t nBitIndex;          // the bit standing for this category in category sets
    int32_t bActive;            // 1 in use, 0 retired
    int32_t nExtNumber;
    WCHAR szExtText[256];
};

// _stAnniversaryNode::dwChange: the fields a change writes. The date group is the month, the day
// and the year fields.
inline constexpr uint32_t ANNI_CHANGE_TITLE = 0x1;
inline constexpr uint32_t ANNI_CHANGE_DATE = 0x2;
inline constexpr uint32_t ANNI_CHANGE_SOLAR = 0x8;
inline constexpr uint32_t ANNI_CHANGE_SPECIAL = 0x10;

// One anniversary.
struct _stAnniversaryNode {
    uint32_t dwChange;          // for a change: ANNI_CHANGE_ bits
    uint32_t dwOid;             // object id in DaylarkAnniDB
    int32_t bSpecial;
    WCHAR szTitle[64];          // "제목없음" when missing or empty
    int32_t bHasYear;
    int32_t nYear;
    int32_t bEveryYear;
    int32_t nMonth;             // the stored date, solar or lunar
    int32_t nDay;
    int32_t bSolar;             // 0: the stored date is lunar
    int32_t nMonthThisYear;     // this year's solar occurrence, filled by the appointment view
    int32_t nDayThisYear;
};

static_assert(sizeof(_stTskNode) == 316);
static_assert(offsetof(_stCttNode, szBusinessDigits) == 1416);
static_assert(sizeof(_stCttNode) == 2144);
static_assert(sizeof(_stCateNode) == 660);
static_assert(sizeof(_stAnniversaryNode) == 172);
