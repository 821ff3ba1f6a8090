// pim/views/apt_store_services.cpp: bringing the view's months up to date after the library itself
// changed an appointment in the store.
#include <new>

#include "pim/calendar/gregorian.h"
#include "pim/store/apt_day_order.h"
#include "pim/views/apt_view.h"

namespace {

// The days of NODE's span that lie in MONTH, as [first, last]; false when none do.
bool SpanInMonth(const _stAptNode& node, const AptMonth& month, int& first, int& last)
{
    const int64_t key = MonthKey(month.nYear, month.nMonth);
    const int64_t startKey = MonthKey(node.nStartYear, node.nStartMonth);
    const int64_t endKey = MonthKey(node.nEndYear, node.nEndMonth);
    if (node.nStartMonth < 1 || node.nStartMonth > 12 || key < startKey || key > endKey)
        return false;
    first = startKey == key ? node.nStartDay : 1;
    last = endKey == key ? node.nEndDay : month.nDays;
    if (first < 1)
        first = 1;
    if (last > month.nDays)
        last = month.nDays;
    return first <= last;
}

template <typename Visit>
void ForEachSpanDay(AptView& view, const _stAptNode& node, Visit visit)
{
    view.outside.reset();   // the next query for it loads it again
    for (AptMonth* month : {view.current.get(), view.previous.get(), view.next.get()}) {
        int first = 0, last = 0;
        // A month not loaded yet reads the change from the store when it loads.
        if (!month || !month->bLoaded || !SpanInMonth(node, *month, first, last))
            continue;
        for (int day = first; day <= last; ++day)
            visit(month->slots[day].appointments);
    }
}

// The position of the first node with OID in DAY, or null.
void* FindOid(const CkPtrList& day, uint32_t oid)
{
    for (void* pos = day.GetHeadPosition(); pos;) {
        void* here = pos;
        if (static_cast<const _stAptNode*>(day.GetNext(pos))->dwOid == oid)
            return here;
    }
    return nullptr;
}

} // namespace

void InsertIntoAptView(const _stAptNode& node)
{
    if (node.nRecurring) {
        ResetAptView(1);
        return;
    }
    AptView* view = UseAptView();
    if (!view)
        return;
    _stAptNode image = node;
    if (node.nStartYear != node.nEndYear || node.nStartMonth != node.nEndMonth ||
        node.nStartDay != node.nEndDay)
        image.dwFlags |= 0x2;
    ForEachSpanDay(*view, node, [&image](CkPtrList& day) {
        if (auto* copy = new (std::nothrow) _stAptNode(image))
            InsertInDayOrder(day, copy);
    });
}

void DeleteFromAptView(const _stAptNode& node)
{
    AptView* view = UseAptView();
    if (!view)
        return;
    ForEachSpanDay(*view, node, [&node](CkPtrList& day) {
        if (void* pos = FindOid(day, node.dwOid)) {
            delete static_cast<_stAptNode*>(day.GetAt(pos));
            day.RemoveAt(pos);
        }
    });
}

void ReplaceInAptView(const _stAptNode& node)
{
    AptView* view = UseAptView();
    if (!view)
        return;
    ForEachSpanDay(*view, node, [&node](CkPtrList& day) {
        if (void* pos = FindOid(day, node.dwOid))
            *static_cast<_stAptNode*>(day.GetAt(pos)) = node;
    });
}
