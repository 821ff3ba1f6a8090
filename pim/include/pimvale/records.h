// pimvale/records.h: the fixed-size records that Pimvale's exports share with its clients.
// Fields keep their order and widths: 32-bit integers, UTF-16 strings of 64 units (63 characters
// and a terminator); pointers are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/base/wintypes.h"

class CkPtrList;

// A constant Korean public holiday; the library keeps every one for its whole life.
struct _stHolidayNode {
    WCHAR szName[32];       // zero-terminated
    int32_t nMonth;         // month of the holiday, solar or lunar
    int32_t nDay;
    int32_t bSolar;         // 1: solar date, 0: lunar date
};

// _stAptNode::dwFlags: all day; ends on another date than it starts.
inline constexpr uint32_t APT_FLAG_ALL_DAY = 0x1;
inline constexpr uint32_t APT_FLAG_SEVERAL_DAYS = 0x2;
// _stAptNode::dwMarks: what the appointment carries besides its times.
inline constexpr uint32_t APT_MARK_REMINDER = 0x1;
inline constexpr uint32_t APT_MARK_PRIVATE = 0x2;      // sensitivity private
inline constexpr uint32_t APT_MARK_NOTE = 0x4;
inline constexpr uint32_t APT_MARK_RECIPIENTS = 0x8;   // a meeting request with recipients

// One appointment as a day list holds it.
struct _stAptNode {
    uint32_t dwOid;             // object id in "Appointments Database"
    WCHAR szSubject[64];
    WCHAR szLocation[64];
    uint32_t dwFlags;           // APT_FLAG_ bits
    int32_t nStartYear;
    int32_t nStartMonth;
    int32_t nStartDay;
    int32_t nStartHour;
    int32_t nStartMinute;
    int32_t nEndYear;
    int32_t nEndMonth;
    int32_t nEndDay;
    int32_t nEndHour;           // may be 24 with minute 0
    int32_t nEndMinute;
    int32_t nCateCount;         // 0..32
    int32_t nCategories[32];    // bit indices; the first nCateCount are used
    int32_t nRecurring;         // 1: an occurrence of a recurring appointment
    uint32_t dwMarks;           // APT_MARK_ bits
};

// A recurring appointment (or task: then a _stTskNode image fills the same leading space) and its
// recurrence pattern. The loaders leave the pattern zero; the views fill it.
struct _stRecurrUnit {
    _stAptNode stNode;          // the first occurrence
    int32_t nType;              // 0 daily, 1 weekly, 2 monthly, 3 month-nth, 5 yearly, 6 year-nth
    int32_t nByInterval;        // daily: 1 every nInterval days, 0 on the days of the mask
    int32_t nPatStartYear;
    int32_t nPatStartMonth;
    int32_t nPatStartDay;
    int32_t nPatEndYear;        // 0 when the pattern has no end
    int32_t nPatEndMonth;
    int32_t nPatEndDay;
    int32_t bNoEnd;             // 1: the pattern never ends
    int32_t nSpare;             // always 0
    int32_t nStartHour;
    int32_t nStartMinute;
    int32_t nEndHour;
    int32_t nEndMinute;
    CkPtrList* pExceptions;     // changed or deleted occurrences, or null
    int32_t nInterval;          // N of every N days, weeks or months
    int32_t nDayOfWeekMask;     // bit 0 Sunday .. bit 6 Saturday
    int32_t nDayOfMonth;        // 1..31
    int32_t nInstance;          // 1..4 first..fourth, 5 last
    int32_t nMonthOfYear;       // 1..12
};

static_assert(sizeof(_stHolidayNode) == 76);
static_assert(sizeof(_stAptNode) == 444);
static_assert(offsetof(_stRecurrUnit, pExceptions) == 504);
