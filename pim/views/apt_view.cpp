// pim/views/apt_view.cpp: the appointment view's life: creation, the three-month window, loading,
// reset and destruction.
#include "pim/views/apt_view.h"

#include <new>

#include "device/win/window_api.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/today.h"
#include "pim/frame/library.h"
#include "pim/views/task_view.h"
#include "pim/views/view_slots.h"
#include "pim/store/anni_db.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/store/recurrence_reader.h"
#include "pimvale/calendar.h"

namespace {

// Keeps one appointment view whose months sit in a sliding window of three, plus one month outside
// it. A change of current day goes through RebuildAptWindow, which reuses the months it can, and
// then LoadAptMonths, which fills those still empty. LoadMonth takes a month through two stages,
// store records first and recurring appointments second, each remembered by its own flag, so an
// interrupted load picks up where it stopped. The recurring list is therefore read before the
// months that expand from it.
AptView* s_view = nullptr;
// The recurring list has been read; months are expanded only then.
bool s_recurLoaded = false;

// An empty slot matches no month, so callers need no null test of their own.
bool IsMonthOf(const std::unique_ptr<AptMonth>& month, int year, int m)
{
    return month && month->nYear == year && month->nMonth == m;
}

// Empties the list without discarding it, so LoadRecurring can fill it again. The exceptions go
// first because they are reached through the unit.
void FreeRecurring(AptView& view)
{
    while (!view.recurring.IsEmpty()) {
        auto* unit = static_cast<_stRecurrUnit*>(view.recurring.RemoveHead());
        FreeRecurExceptions(*unit);
        delete unit;
    }
}

// The recurring appointments with their patterns. A list the store could not read in full is
// discarded; a pattern that cannot be read leaves its record as far as it was read.
void LoadRecurring(AptView& view)
{
    CkDbStore* store = LibraryStore();
    if (!store || !store->LoadRecurApt(view.recurring)) {
        FreeRecurring(view);
        return;
    }
    CkOutlookAccess* outlook = LibraryOutlook();
    // GetNext moves pos on before the unit is used, so the continue below cannot stall the loop.
    // Without Outlook access the records stay in the list with no pattern read.
    for (void* pos = view.recurring.GetHeadPosition(); outlook && pos;) {
        auto* unit = static_cast<_stRecurrUnit*>(view.recurring.GetNext(pos));
        IRecurrencePattern* pattern = outlook->GetRecurPattern(unit->stNode.dwOid);
        if (!pattern)
            continue;
        ReadRecurPattern(*outlook, *pattern, *unit);   // a failure is not reported further
        // Released on every pass that got a pattern, whether or not reading it succeeded.
        pattern->Release();
    }
}

bool LoadMonth(AptView& view, AptMonth& month, LoadMode mode)
{
    // Tested for each month, so a waiting tap is held up by one month's load at most. It answers
    // false even for a month that is already loaded.
    if (mode == LoadMode::Idle && StylusDownWaiting())
        return false;   // the tap goes first; a later idle call goes on
    if (!month.bLoaded) {
        CkDbStore* store = LibraryStore();
        if (!store || !store->LoadMonthApt(month.nYear, month.nMonth, month.slots)) {
            // Drops whatever was read before the failure; otherwise the next attempt would add the
            // same appointments again.
            FreeAptCopies(month);
            return false;
        }
        PlaceHolidays(month);
        if (LibraryEnv().dwKindMask & kKindAnniversaries) {
            EnsureAnniList();
            PlaceAnniversaries(month, AnniList());
        }
        month.bLoaded = 1;
    }
    // Separate from bLoaded because a month may be loaded before the recurring list is. The flag
    // also keeps a second call from entering the same occurrences twice.
    if (s_recurLoaded && !month.bExpanded) {
        ExpandRecurring(month, view.recurring);
        month.bExpanded = 1;
    }
    return true;
}

// Leaves all four slots null. RebuildAptWindow relies on that: a null current month makes it
// create the whole window afresh.
void FreeMonths(AptView& view)
{
    view.current.reset();
    view.next.reset();
    view.previous.reset();
    view.outside.reset();
}

// Year and month are by-value copies, so stepping them leaves the caller's date alone.
std::unique_ptr<AptMonth> NeighbourMonth(int year, int month, int step)
{
    StepMonth(year, month, step);
    return NewAptMonth(year, month);
}

} // namespace

void CreateAptView()
{
    if (s_view)
        return;
    s_view = new (std::nothrow) AptView;
    if (!s_view)
        return;
    LoadRecurring(*s_view);
    // Must be set before SetAptCurrentDay, which loads the months; they would otherwise stay
    // unexpanded until a later load.
    s_recurLoaded = true;
    const _stEnvFlag& env = LibraryEnv();
    SetAptCurrentDay(*s_view, env.nYear, env.nMonth, env.nDay);
}

bool DestroyAptView()
{
    if (s_view) {
        FreeMonths(*s_view);
        FreeRecurring(*s_view);
        delete s_view;
        s_view = nullptr;
    }
    // Goes back together with the list it describes, also when there was no view to destroy.
    s_recurLoaded = false;
    return true;
}

AptView* UseAptView()
{
    return EnsureView(ViewKind::Apt) ? s_view : nullptr;
}

void SetAptCurrentDay(AptView& view, int year, int month, int day)
{
    const LocalTime today = TodayNow();
    // Each part falls back on its own: with today 7 March 2025, (2024, 0, 15) becomes 15 March
    // 2024.
    view.nCurYear = year > 0 ? year : today.year;
    view.nCurMonth = month > 0 ? month : today.month;
    view.nCurDay = day > 0 ? day : today.day;
    view.nSelYear = view.nCurYear;
    view.nSelMonth = view.nCurMonth;
    view.nSelDay = view.nCurDay;
    RebuildAptWindow(view);
    LoadAptMonths(view, LoadMode::Idle);
}

void RebuildAptWindow(AptView& view)
{
    const int y = view.nCurYear, m = view.nCurMonth;
    if (!view.current) {
        view.current = NewAptMonth(y, m);
        view.previous = NeighbourMonth(y, m, -1);
        view.next = NeighbourMonth(y, m, 1);
    } else if (IsMonthOf(view.current, y, m)) {
        // the window stays
    } else if (IsMonthOf(view.previous, y, m)) {
        // The order matters, since current must be handed on before it is overwritten. Going from
        // March to February, next becomes March (April is freed), current becomes February and
        // previous a new January. The months kept hold on to their loaded contents.
        view.next = std::move(view.current);
        view.current = std::move(view.previous);
        view.previous = NeighbourMonth(y, m, -1);
    } else if (IsMonthOf(view.next, y, m)) {
        view.previous = std::move(view.current);
        view.current = std::move(view.next);
        view.next = NeighbourMonth(y, m, 1);
    } else {
        view.current = NewAptMonth(y, m);
        view.previous = NeighbourMonth(y, m, -1);
        view.next = NeighbourMonth(y, m, 1);
    }
    // Reached from every branch, so the task view is told even when the window stayed where it
    // was.
    if ((LibraryEnv().dwTskFlag & 0x1) && EnsureView(ViewKind::Tsk))
        FollowAptWindow();
}

bool LoadAptMonths(AptView& view, LoadMode mode)
{
    // The current month comes first, so an interrupted idle load has served it before its
    // neighbours.
    for (AptMonth* month : {view.current.get(), view.previous.get(), view.next.get()})
        if (!month || !LoadMonth(view, *month, mode))
            return false;
    return true;
}

AptMonth* AptMonthOf(AptView& view, int year, int month)
{
    // The window is searched before the outside month, so a month held in both is answered from
    // the window.
    for (const std::unique_ptr<AptMonth>* slot : {&view.current, &view.previous, &view.next})
        if (IsMonthOf(*slot, year, month))
            return slot->get();
    // Assigning frees the former outside month, and pointers handed out for it are then dangling.
    if (!IsMonthOf(view.outside, year, month))
        view.outside = NewAptMonth(year, month);
    if (!view.outside)
        return nullptr;
    LoadMonth(view, *view.outside, LoadMode::Full);   // a failed load answers empty lists
    return view.outside.get();
}

void ResetAptView(int reload)
{
    AptView* view = UseAptView();
    if (!view)
        return;
    if (AnniListExists())
        LoadAnniList();
    // From here to RebuildAptWindow the view has no months, and pointers from AptMonthOf are no
    // longer valid.
    FreeMonths(*view);
    if (reload) {
        FreeRecurring(*view);
        LoadRecurring(*view);
        s_recurLoaded = true;
    }
    if (HWND client = LibraryClientWindow())
        PostMessageW(client, 0x5F5, 0, 0);
    RebuildAptWindow(*view);
    LoadAptMonths(*view, LoadMode::Idle);
}

// Only looks, whereas UseAptView may create the view.
bool AptViewExists()
{
    return s_view != nullptr;
}
