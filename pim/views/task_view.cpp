// pim/views/task_view.cpp: the task view's life: creation and loading of the tasks, the months
// that follow the appointment view, their filling, reset, the store-change services and
// destruction.
#include "pim/views/task_view.h"

#include <new>

#include "device/win/window_api.h"
#include "pim/calendar/gregorian.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/store/owned_slot.h"
#include "pim/views/apt_view.h"
#include "pim/store/recurrence_reader.h"

namespace {

// Keeps the process's one task view: the task records, and the months whose day lists point at
// them. LoadTasks reads the records, UpdateTskMonths moves the current, previous and next month
// along with the appointment view, and FillTskMonths places the tasks on them. Because of those
// pointers, reset and destruction free the months before the records. A reset leaves the months
// empty, and the next fill builds them again.
TskView* s_view = nullptr;

bool IsMonthOf(const std::unique_ptr<TskMonth>& month, int year, int m)
{
    return month && month->nYear == year && month->nMonth == m;
}

void FreeTasks(TskView& view)
{
    // The two containers hold different types, and each record must be deleted as the type it was
    // allocated as; a recurring one is a whole _stRecurrUnit, not just its leading node.
    for (int i = 0; i < view.tasks.GetSize(); ++i)
        delete static_cast<_stTskNode*>(view.tasks.GetAt(i));
    view.tasks.RemoveAll();
    while (!view.recurring.IsEmpty())
        delete static_cast<_stRecurrUnit*>(view.recurring.RemoveHead());
}

void FreeMonths(TskView& view)
{
    view.current.reset();
    view.next.reset();
    view.previous.reset();
    view.outside.reset();
}

// Every task of the store with the patterns of the recurring ones. What a failing store read
// left stays, the patterns of its recurring tasks read; a pattern that cannot be read leaves its
// record as far as it was read.
void LoadTasks(TskView& view)
{
    // Set before the read, so it stays 1 even when the store fails.
    view.bLoaded = 1;
    FreeTasks(view);
    CkDbStore* store = LibraryStore();
    if (store)
        store->LoadTasks(view.tasks, view.recurring);   // a failure keeps what was read
    CkOutlookAccess* outlook = LibraryOutlook();
    for (void* pos = view.recurring.GetHeadPosition(); outlook && pos;) {
        auto* unit = static_cast<_stRecurrUnit*>(view.recurring.GetNext(pos));
        IRecurrencePattern* pattern = outlook->GetRecurPattern(TaskNodeOf(unit)->dwOid);
        if (!pattern)
            continue;
        ReadTaskRecurPattern(*outlook, *pattern, *unit);   // a failure is not reported further
        pattern->Release();
    }
}

bool FillMonth(TskView& view, TskMonth* month, FillMode mode)
{
    if (!month)
        return false;
    // Checked before each month, so an idle fill can stop between two of them; those already
    // placed are passed over quickly next time.
    if (mode == FillMode::Idle && StylusDownWaiting())
        return false;   // the tap goes first; a later idle call goes on
    PlaceTasks(*month, view.tasks, view.recurring, LibraryEnv().dwTskFlag);
    return true;
}

std::unique_ptr<TskMonth> NeighbourMonth(int year, int month, int step)
{
    StepMonth(year, month, step);
    // Null beyond the years 1 to 9999, so the previous or next month may be missing at either end.
    return NewTskMonth(year, month);
}

} // namespace

void CreateTskView()
{
    CreateOwnedSlot(s_view, LoadTasks);
}

bool DestroyTskView()
{
    return DestroyOwnedSlot(s_view, [](TskView& view) {
        FreeMonths(view);
        FreeTasks(view);
    });
}

void FollowAptWindow()
{
    if (s_view)
        UpdateTskMonths(*s_view);
}

TskView* UseTskView()
{
    return EnsureView(ViewKind::Tsk) ? s_view : nullptr;
}

bool UpdateTskMonths(TskView& view)
{
    AptView* apt = UseAptView();
    if (!apt)
        return false;
    const int y = apt->nCurYear, m = apt->nCurMonth;
    if (IsMonthOf(view.current, y, m))
        return true;
    if (view.current && IsMonthOf(view.previous, y, m)) {
        // The order of the moves matters: current must be handed on before it is overwritten.
        // Going from March back to February, March becomes next, February keeps the tasks already
        // placed on it, and only January is new.
        view.next = std::move(view.current);
        view.current = std::move(view.previous);
        view.previous = NeighbourMonth(y, m, -1);
    } else if (view.current && IsMonthOf(view.next, y, m)) {
        view.previous = std::move(view.current);
        view.current = std::move(view.next);
        view.next = NeighbourMonth(y, m, 1);
    } else {
        // A jump of more than one month, or the first use, has nothing to keep.
        view.current = NewTskMonth(y, m);
        view.previous = NeighbourMonth(y, m, -1);
        view.next = NeighbourMonth(y, m, 1);
    }
    return true;
}

bool FillTskMonths(TskView& view, FillMode mode)
{
    if (!view.current && !UpdateTskMonths(view))
        return false;
    // The current month comes first, so it is the one ready if an idle fill is interrupted.
    for (TskMonth* month : {view.current.get(), view.previous.get(), view.next.get()})
        if (!FillMonth(view, month, mode))
            return false;
    return true;
}

TskMonth* TskMonthOf(TskView& view, int year, int month)
{
    FillTskMonths(view, FillMode::Full);
    if (!view.current)
        return nullptr;     // no appointment view to follow
    for (const std::unique_ptr<TskMonth>* slot : {&view.current, &view.previous, &view.next})
        if (IsMonthOf(*slot, year, month))
            return slot->get();
    // There is one slot for months outside the three, so asking for another such month frees the
    // last one, and pointers to it must not be kept.
    if (!IsMonthOf(view.outside, year, month))
        view.outside = NewTskMonth(year, month);
    if (!view.outside)
        return nullptr;
    FillMonth(view, view.outside.get(), FillMode::Full);
    return view.outside.get();
}

void ResetTskView(int reload)
{
    TskView* view = UseTskView();
    if (!view)
        return;
    // Must come before LoadTasks, which frees the records the day lists point at. With reload 0
    // the records stay and only the placing is done anew.
    FreeMonths(*view);
    if (reload) {
        view->bLoaded = 0;
        LoadTasks(*view);
    }
    if (HWND client = LibraryClientWindow()) {
        PostMessageW(client, 0x5F6, 0, 0);
        PostMessageW(client, 0x5F5, 0, 0);
    }
}

// Takes over the node at once: when null comes back the block is already freed, and for a
// recurring task the result is a different record from the one passed in.
_stTskNode* InsertIntoTskView(_stTskNode* node)
{
    TskView* view = UseTskView();
    if (!view) {
        delete node;
        return nullptr;
    }
    if (!node)
        return nullptr;
    if (node->nRecurring) {
        // The reload reads the task with its pattern into the recurring list.
        const uint32_t oid = node->dwOid;
        delete node;
        ResetTskView(1);
        return FindInTskView(oid);
    }
    const int size = view->tasks.GetSize();
    view->tasks.Add(node);
    // An unchanged size is how a failed Add shows.
    if (view->tasks.GetSize() == size) {
        delete node;        // no room for it
        return nullptr;
    }
    // A task with neither date is on no day, so the months stay valid and no reset is needed.
    if (node->bHasStart || node->bHasDue)
        ResetTskView(0);
    return node;
}

_stTskNode* FindInTskView(uint32_t oid)
{
    TskView* view = UseTskView();
    if (!view)
        return nullptr;
    for (int i = 0; i < view->tasks.GetSize(); ++i) {
        auto* task = static_cast<_stTskNode*>(view->tasks.GetAt(i));
        if (task->dwOid == oid)
            return task;
    }
    // Recurring tasks are kept in a list of their own, so an id not found among the plain ones may
    // still be here.
    for (void* pos = view->recurring.GetHeadPosition(); pos;) {
        _stTskNode* task = TaskNodeOf(static_cast<_stRecurrUnit*>(view->recurring.GetNext(pos)));
        if (task->dwOid == oid)
            return task;
    }
    return nullptr;
}

bool DeleteFromTskView(uint32_t oid)
{
    TskView* view = UseTskView();
    if (!view)
        return false;
    for (int i = 0; i < view->tasks.GetSize(); ++i) {
        auto* task = static_cast<_stTskNode*>(view->tasks.GetAt(i));
        if (task->dwOid != oid)
            continue;
        view->tasks.RemoveAt(i);
        if (task->bHasStart || task->bHasDue)
            ResetTskView(0);
        return true;
    }
    return false;
}

bool TskViewExists()
{
    // Asks without creating the view, unlike UseTskView.
    return s_view != nullptr;
}
