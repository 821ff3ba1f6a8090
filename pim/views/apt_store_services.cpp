// pim/views/apt_store_services.cpp: bringing the view's months up to date after the library itself
// changed an appointment in the store: the node's days, and where a detail write leaves the view.
#include <new>

#include "pim/calendar/gregorian.h"
#include "pim/frame/library.h"
#include "pim/store/apt_day_order.h"
#include "pim/store/db_store.h"
#include "pim/store/node_list.h"
#include "pim/views/apt_view.h"

namespace {

// Groups whose change on a recurring appointment reloads the view with its recurring list.
constexpr uint32_t kRecurringReset = APT_CHANGE_SUBJECT | APT_CHANGE_LOCATION |
                                     APT_CHANGE_CATEGORIES | APT_CHANGE_TIME |
                                     APT_CHANGE_SENSITIVITY | APT_CHANGE_REMINDER |
                                     APT_CHANGE_RECIPIENTS | APT_CHANGE_NOTE;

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

// The view's copies of OID take what the store now holds, as a month load would show it; when the
// record cannot be read the view is reset.
void ReplaceStored(uint32_t oid)
{
    CkDbStore* store = LibraryStore();
    _stAptNode node{};
    if (store && store->ReadAptNode(oid, node))
        ReplaceInAptView(node);
    else
        ResetAptView(0);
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
        image.dwFlags |= APT_FLAG_SEVERAL_DAYS;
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
        if (void* pos = FindNodeWithOid<_stAptNode>(day, node.dwOid)) {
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
        if (void* pos = FindNodeWithOid<_stAptNode>(day, node.dwOid))
            *static_cast<_stAptNode*>(day.GetAt(pos)) = node;
    });
}

void FollowAptDetailChange(const _stAptNodeDetail& d, bool renumbered)
{
    const uint32_t f = d.dwChange;
    if ((f & APT_CHANGE_RECURRENCE) || (d.bRecurring && (f & kRecurringReset)))
        ResetAptView(1);
    else if (renumbered)
        ResetAptView(d.bRecurring);
    else if (!d.bRecurring && (f & APT_CHANGE_TIME))
        ResetAptView(0);
    else if (!d.bRecurring)
        ReplaceStored(d.dwOid);
    else if (d.nOccurrence >= 0)
        ResetAptView(1);   // an occurrence write changes more than the flags name
    // A series change of only its busy status leaves every field the view shows as it was.
}
