// pim/store/apt_loader.cpp: appointments from "Appointments Database": a month into day lists,
// the recurring ones, and pages of appointments at one place.
// The database's first sort order is the start time, so a walk from a start time onwards meets
// later starts only.
#include <algorithm>
#include <new>

#include "pim/calendar/gregorian.h"
#include "pim/store/apt_day_order.h"
#include "pim/store/db_store.h"
#include "pim/store/record_props.h"
#include "pim/store/store_messages.h"
#include "pim/store/store_time.h"

namespace {

constexpr CEPROPID kRecurring = 0x42230002;
constexpr CEPROPID kSubject = 0x0037001F;
constexpr CEPROPID kLocation = 0x4208001F;
constexpr CEPROPID kStart = 0x420D0040;
constexpr CEPROPID kDuration = 0x42130003;
constexpr CEPROPID kAllDay = 0x42150003;
constexpr CEPROPID kReminder = 0x45030002;
constexpr CEPROPID kBusy = 0x000F0002;          // read, not used
constexpr CEPROPID kPrivate = 0x00040002;
constexpr CEPROPID kCategories = 0x00160041;
constexpr CEPROPID kNote = 0x00170041;
constexpr CEPROPID kRecipients = 0x00300041;

// One property list serves both LoadMonthApt and LoadRecurApt, so FillAptNode finds the same set
// in either case. A property that FillAptNode is to use must be added here too. Callers take a
// zero oid as a failed read.
CEOID ReadAptRecord(HANDLE db, RecordProps& props)
{
    return props.Read(db, {kRecurring, kSubject, kLocation, kStart, kDuration, kAllDay, kReminder,
                           kBusy, kPrivate, kCategories, kNote, kRecipients});
}

// START plus MINUTES (a negative duration counts as none); START when the sum leaves the range.
int64_t EndTicks(int64_t start, int32_t minutes)
{
    int64_t end = 0;
    if (minutes < 0 || __builtin_add_overflow(start, int64_t(minutes) * kTicksPerMinute, &end))
        return start;
    return end;
}

// NODE's local start of the UTC file time START and its local end MINUTES later.
void SetLocalTimes(_stAptNode& node, int64_t start, int32_t minutes)
{
    const LocalStamp from = LocalStampOfUtc(start);
    node.nStartYear = from.year;
    node.nStartMonth = from.month;
    node.nStartDay = from.day;
    node.nStartHour = from.hour;
    node.nStartMinute = from.minute;
    const LocalStamp to = LocalStampOfUtc(EndTicks(start, minutes));
    node.nEndYear = to.year;
    node.nEndMonth = to.month;
    node.nEndDay = to.day;
    node.nEndHour = to.hour;
    node.nEndMinute = to.minute;
}

// The span a record of a non-recurring appointment may reach over; 0 for a recurring one.
int64_t SpanOf(const RecordProps& props)
{
    return props.IsOne(kRecurring) ? 0 : EndTicks(0, props.Int(kDuration, 0));
}

// Fills NODE (zeroed, oid set) from an appointment record: texts, flags, start, end, categories
// and marks. Start and end are the stored UTC start and that start plus the duration, each
// converted to local time on its own (so a span across a daylight-saving change keeps its local
// end); an end at exactly 00:00 belongs to the day before. Recurring stays 0. A missing start
// shows MISSINGSTART and leaves start and end at zero.
void FillAptNode(_stAptNode& node, const RecordProps& props, const WCHAR* missingStart)
{
    CopyText(node.szSubject, props.Text(kSubject));
    CopyText(node.szLocation, props.Text(kLocation));
    if (props.IsOne(kAllDay))
        node.dwFlags |= 0x1;

    int64_t start = 0;
    if (props.Ticks(kStart, start)) {
        SetLocalTimes(node, start, props.Int(kDuration, 0));
        SettleAptEnd(node);
    } else {
        ShowStoreMessage(missingStart, u"일정", MB_OK);
    }

    node.nCateCount = ReadCategorySet(props.Blob(kCategories), node.nCategories);
    if (props.IsOne(kReminder))
        node.dwMarks |= 0x1;
    if (props.IsOne(kPrivate))
        node.dwMarks |= 0x2;
    if (props.BlobSize(kNote))
        node.dwMarks |= 0x4;
    if (props.BlobSize(kRecipients))
        node.dwMarks |= 0x8;
}

// Fills NODE (zeroed) for a page of appointments at a place: texts, all-day flag, start, the
// exact end (start plus the duration, converted on its own) and the recurring mark.
void FillPlaceNode(_stAptNode& node, CEOID oid, const RecordProps& props)
{
    node.dwOid = oid;
    CopyText(node.szSubject, props.Text(kSubject));
    CopyText(node.szLocation, props.Text(kLocation));
    if (props.IsOne(kAllDay))
        node.dwFlags |= 0x1;
    node.nRecurring = props.Int(kRecurring, 0);
    int64_t start = 0;
    if (!props.Ticks(kStart, start)) {
        ShowStoreMessage(u"일정 시작일이 존재하지 않습니다", u"일정", MB_OK);
        return;
    }
    SetLocalTimes(node, start, props.Int(kDuration, 0));
}

// Exact comparison, code unit by code unit.
bool SameText(const WCHAR* a, const WCHAR* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The loop stops at the first difference or at the end of A, so equality here means both
    // strings ended together. "Room" against "Room 2" stops at terminator against space and is
    // unequal.
    return *a == *b;
}

// Enters copies of NODE into the slots of the days of (year, month) it covers; false when a copy
// could not be had.
bool EnterIntoMonth(const _stAptNode& node, int year, int month, AptDaySlot* slots)
{
    const int days = DaysInMonth(year, month);
    const int64_t asked = MonthKey(year, month);
    const int first = MonthKey(node.nStartYear, node.nStartMonth) < asked ? 1 : node.nStartDay;
    const int last = MonthKey(node.nEndYear, node.nEndMonth) > asked ? days : node.nEndDay;
    for (int day = first < 1 ? 1 : first; day <= last && day <= days; ++day) {
        auto* copy = new (std::nothrow) _stAptNode(node);
        if (!copy)
            return false;
        InsertInDayOrder(slots[day].appointments, copy);
    }
    return true;
}

} // namespace

bool CkDbStore::LongestAptSpan(int64_t& ticks)
{
    if (m_longestAptTicks < 0) {
        HANDLE db = m_appointments.handle;
        int64_t longest = 0;
        if (!VisitRecords(db, m_appointments.oid, [&] {
                RecordProps props;
                if (!props.Read(db, {kRecurring, kDuration}))
                    return false;
                longest = std::max(longest, SpanOf(props));
                return true;
            }))
            return false;
        m_longestAptTicks = longest;
    }
    ticks = m_longestAptTicks;
    return true;
}

void CkDbStore::NoteAptChange(uint32_t oid)
{
    HANDLE db = m_appointments.handle;
    if (m_longestAptTicks < 0 || !db)
        return;     // taken in full at the next month load
    RecordProps props;
    if (!oid || CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, oid, 1, nullptr) != oid)
        return;     // gone: the longest span stays an upper bound
    if (!props.Read(db, {kRecurring, kDuration}))
        m_longestAptTicks = -1;
    else
        m_longestAptTicks = std::max(m_longestAptTicks, SpanOf(props));
}

bool CkDbStore::LoadMonthApt(int year, int month, AptDaySlot* slots)
{
    if (!m_appointments.handle || !slots || !IsMonth(month))
        return false;
    const int64_t asked = MonthKey(year, month);
    // Every appointment that reaches into the month starts at most the longest span the store
    // holds before the month's first local midnight, which lies within a day of that date read
    // as UTC.
    int64_t longest = 0;
    if (!LongestAptSpan(longest))
        return false;
    CEPROPVAL from{};
    from.propid = kStart;
    const int64_t ticks = TicksOfDate(year, month, 1) - kTicksPerDay - longest;
    from.val.filetime.dwLowDateTime = DWORD(uint64_t(ticks));
    from.val.filetime.dwHighDateTime = DWORD(uint64_t(ticks) >> 32);
    HANDLE db = m_appointments.handle;
    if (!CeSeekDatabaseEx(db, CEDB_SEEK_VALUEGREATEROREQUAL, reinterpret_cast<DWORD_PTR>(&from), 1,
                          nullptr))
        return true;

    for (;;) {
        RecordProps props;
        const CEOID oid = ReadAptRecord(db, props);
        if (!oid)
            return false;
        if (props.HasProps() && !props.IsOne(kRecurring)) {
            _stAptNode node{};
            node.dwOid = oid;
            FillAptNode(node, props, u"일정 시작일이 없습니다");
            if (MonthKey(node.nStartYear, node.nStartMonth) > asked)
                return true;
            if (MonthKey(node.nEndYear, node.nEndMonth) >= asked &&
                !EnterIntoMonth(node, year, month, slots))
                return false;
        }
        if (!CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 1, 1, nullptr))
            return true;
    }
}

bool CkDbStore::ReadAptNode(uint32_t oid, _stAptNode& node)
{
    HANDLE db = m_appointments.handle;
    if (!db || !oid || CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, oid, 1, nullptr) != oid)
        return false;
    RecordProps props;
    if (ReadAptRecord(db, props) != oid || !props.HasProps())
        return false;
    node = _stAptNode{};
    node.dwOid = oid;
    FillAptNode(node, props, u"일정 시작일이 없습니다");
    node.nRecurring = props.IsOne(kRecurring) ? 1 : 0;
    return true;
}

bool CkDbStore::LoadRecurApt(CkPtrList& list)
{
    HANDLE db = m_appointments.handle;
    // The pass over every record also takes the longest span for the month loads.
    int64_t longest = 0;
    const bool read = VisitRecords(db, m_appointments.oid, [&] {
        RecordProps mark;
        if (!mark.Read(db, {kRecurring, kDuration}))
            return false;
        longest = std::max(longest, SpanOf(mark));
        if (!mark.IsOne(kRecurring))
            return true;
        RecordProps props;
        const CEOID oid = ReadAptRecord(db, props);
        if (!oid)
            return false;
        if (!props.HasProps())
            return true;
        auto* unit = new (std::nothrow) _stRecurrUnit{};
        if (!unit)
            return false;
        unit->stNode.dwOid = oid;
        FillAptNode(unit->stNode, props, u"시작일이 없습니다");
        list.AddTail(unit);
        return true;
    });
    if (read)
        m_longestAptTicks = longest;
    return read;
}

int CkDbStore::ReadPlaceApt(int backward, CEOID startOid, int& moreForward,
                            int& moreBackward, CkPtrList& list, const WCHAR* location, int count)
{
    int& more = backward ? moreBackward : moreForward;
    const DWORD step = backward ? DWORD(-1) : 1;
    HANDLE db = m_appointments.handle;
    if (!db) {
        more = 0;
        return 0;
    }
    CEOID at = 0;
    if (startOid) {
        at = CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, startOid, 1, nullptr);
        if (at)
            at = CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, step, 1, nullptr);
    } else {
        at = CeSeekDatabaseEx(db, CEDB_SEEK_END, 0, 1, nullptr);
    }
    if (!at) {
        more = 0;
        return 1;
    }

    const int wanted = count > 0 ? count : 1;
    int taken = 0;
    for (;;) {
        RecordProps props;
        const CEOID oid = props.Read(db, {kLocation, kSubject, kStart, kDuration, kAllDay,
                                          kReminder, kBusy, kRecurring});
        if (!oid) {
            more = 0;
            return 0;
        }
        const WCHAR* place = props.Text(kLocation);
        if (props.HasProps() && place && location && SameText(place, location)) {
            auto* node = new (std::nothrow) _stAptNode{};
            if (!node) {
                more = 0;
                return 0;
            }
            FillPlaceNode(*node, oid, props);
            if (backward)
                list.AddTail(node);
            else
                list.AddHead(node);
            ++taken;
        }
        const bool next = CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, step, 1, nullptr) != 0;
        if (!next) {
            more = 0;
            return 1;
        }
        if (taken == wanted) {
            more = 1;
            return 1;
        }
    }
}
