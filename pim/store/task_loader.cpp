// pim/store/task_loader.cpp: tasks from "Tasks Database", in database order.
#include <cstring>
#include <new>

#include "pim/store/db_store.h"
#include "pim/store/record_props.h"
#include "pim/store/store_time.h"

namespace {

// The low half of each tag is the value type, and RecordProps goes by it: Ticks accepts kStart and
// kDue because 0x0040 is CEVT_FILETIME.
constexpr CEPROPID kRecurring = 0x41260002;
constexpr CEPROPID kSubject = 0x0037001F;
constexpr CEPROPID kComplete = 0x410F0002;
constexpr CEPROPID kImportance = 0x00260003;
constexpr CEPROPID kStart = 0x41040040;
constexpr CEPROPID kDue = 0x41050040;
constexpr CEPROPID kCategories = 0x00160041;
constexpr CEPROPID kReminder = 0x45030002;
constexpr CEPROPID kPrivate = 0x00040002;
constexpr CEPROPID kNote = 0x00170041;

// The year that stands for "no date".
constexpr int kNoDateYear = 4501;

// The local date of a task date; false when it is missing or marks no date (year 4501 in UTC or
// in local time).
bool TaskDate(const RecordProps& props, CEPROPID tag, int32_t& year, int32_t& month, int32_t& day)
{
    int64_t ticks = 0;
    if (!props.Ticks(tag, ticks))
        return false;
    // Both years are tested because the zone shift can cross New Year. 1 January 4501 00:00 UTC is
    // still 4500 in a zone behind UTC, and 31 December 4500 15:00 UTC is already 4501 at nine
    // hours ahead.
    const LocalStamp local = LocalStampOfUtc(ticks);
    if (local.year == kNoDateYear || UtcYearOf(ticks) == kNoDateYear)
        return false;
    year = local.year;
    month = local.month;
    day = local.day;
    return true;
}

// Stored importance 1 is high, 3 is low; anything else is normal.
int32_t Importance(const RecordProps& props)
{
    if (!props.Has(kImportance))
        return TSK_IMPORTANCE_NORMAL;
    switch (props.Int(kImportance)) {
    case 1: return TSK_IMPORTANCE_HIGH;
    case 3: return TSK_IMPORTANCE_LOW;
    }
    return TSK_IMPORTANCE_NORMAL;
}

// NODE must come in zeroed: a missing date leaves its year, month and day unwritten, and the marks
// are only ever added with OR.
void FillTaskNode(_stTskNode& node, CEOID oid, const RecordProps& props, bool recurring)
{
    node.dwOid = oid;
    CopyText(node.szSubject, props.Text(kSubject));
    node.bHasStart = TaskDate(props, kStart, node.nStartYear, node.nStartMonth, node.nStartDay);
    node.bHasDue = TaskDate(props, kDue, node.nDueYear, node.nDueMonth, node.nDueDay);
    // Any non-zero value counts as complete, whereas the recurring, reminder and private
    // properties must be exactly 1.
    node.bComplete = props.Has(kComplete) && props.Int(kComplete) != 0;
    node.nImportance = Importance(props);
    node.nCateCount = ReadCategorySet(props.Blob(kCategories), node.nCategories);
    node.nRecurring = recurring ? 1 : 0;
    if (props.IsOne(kReminder))
        node.dwMarks |= TSK_MARK_REMINDER;
    if (props.IsOne(kPrivate))
        node.dwMarks |= TSK_MARK_PRIVATE;
    // Only the presence of a note is recorded; its bytes are not kept in the node.
    if (props.BlobSize(kNote))
        node.dwMarks |= TSK_MARK_NOTE;
}

} // namespace

bool CkDbStore::LoadTasks(CkPtrArray& tasks, CkPtrList& recurring)
{
    HANDLE db = m_tasks.handle;
    return VisitRecords(db, m_tasks.oid, [&] {
        // Lives for one record, so its buffer is freed on each return. That is fine because the
        // node copies the text and values and keeps no pointer into it.
        RecordProps props;
        const CEOID oid = props.Read(db, {kRecurring, kSubject, kComplete, kImportance, kStart,
                                          kDue, kCategories, kReminder, kPrivate, kNote});
        if (!oid)
            return false;
        // A record that was read but brought no properties is passed over without counting as a
        // failure, unlike a failed read or a lack of memory, which return false.
        if (!props.HasProps())
            return true;
        const bool isRecurring = props.IsOne(kRecurring);
        _stTskNode node{};
        FillTaskNode(node, oid, props, isRecurring);
        if (isRecurring) {
            // The task image fills the leading space that an appointment image takes.
            auto* unit = new (std::nothrow) _stRecurrUnit{};
            if (!unit)
                return false;
            static_assert(sizeof(_stTskNode) <= sizeof(_stAptNode));
            // Whoever reads this unit must treat stNode as a _stTskNode. The assertion keeps the
            // copy inside stNode, and the bytes behind the image stay zero, as do the pattern
            // fields, which are not filled here.
            std::memcpy(static_cast<void*>(&unit->stNode), &node, sizeof(node));
            recurring.AddTail(unit);
        } else {
            auto* copy = new (std::nothrow) _stTskNode(node);
            if (!copy)
                return false;
            // The array now holds the only pointer to the heap copy.
            tasks.Add(copy);
        }
        return true;
    });
}
