// pim/exports/apt_view_exports.cpp: the PVL_APT_ exports of the appointment view.
#include "pim/calendar/gregorian.h"
#include "pim/views/apt_view.h"
#include "pimvale/apt_view.h"

namespace {

// What the getters answer without a view, and for a day that is no slot.
CkPtrList& EmptyList()
{
    // One static list serves every getter that has no slot to answer with, so references handed
    // out earlier all mean this same list and are emptied along with it.
    static CkPtrList empty(10);
    empty.RemoveAll();      // a caller may have added to it
    return empty;
}

// Days index the slots directly, with no minus one: day 5 is slots[5]. The test only keeps the
// index within 0 to 31, so 31 passes in a 30-day month too, while -1 and 32 are refused.
bool IsSlot(int day)
{
    return day >= 0 && day <= 31;
}

// The slot of (year, month, day) after a full load of the window; null when there is none.
AptDaySlot* DaySlot(int year, int month, int day)
{
    // The day is tested before the load, so a bad day costs no store access. The month is looked
    // up only after the load, and a month that AptMonthOf does not find gives null, which the list
    // getters turn into EmptyList().
    AptView* view = UseAptView();
    if (!view || !IsSlot(day))
        return nullptr;
    LoadAptMonths(*view, LoadMode::Full);
    AptMonth* found = AptMonthOf(*view, year, month);
    return found ? &found->slots[day] : nullptr;
}

} // namespace

// The single getters answer 0 when UseAptView gives no view.
int PVL_APT_GetCurrYear()
{
    AptView* view = UseAptView();
    return view ? view->nCurYear : 0;
}

int PVL_APT_GetCurrMonth()
{
    AptView* view = UseAptView();
    return view ? view->nCurMonth : 0;
}

int PVL_APT_GetCurrDay()
{
    AptView* view = UseAptView();
    return view ? view->nCurDay : 0;
}

// Without a view the three arguments keep what the caller put in them, unlike the single getters,
// so set them beforehand.
void PVL_APT_GetCurrDayOut(int& year, int& month, int& day)
{
    if (AptView* view = UseAptView()) {
        year = view->nCurYear;
        month = view->nCurMonth;
        day = view->nCurDay;
    }
}

int PVL_APT_GetSelYear()
{
    AptView* view = UseAptView();
    return view ? view->nSelYear : 0;
}

int PVL_APT_GetSelMonth()
{
    AptView* view = UseAptView();
    return view ? view->nSelMonth : 0;
}

int PVL_APT_GetSelDay()
{
    AptView* view = UseAptView();
    return view ? view->nSelDay : 0;
}

void PVL_APT_GetSelDayOut(int& year, int& month, int& day)
{
    if (AptView* view = UseAptView()) {
        year = view->nSelYear;
        month = view->nSelMonth;
        day = view->nSelDay;
    }
}

// The date is stored as given, with no range check, and must be in the view before
// RebuildAptWindow, which receives nothing but the view. The answer is 1 even without a view.
int PVL_APT_SetCurrDay(int year, int month, int day)
{
    if (AptView* view = UseAptView()) {
        view->nCurYear = year;
        view->nCurMonth = month;
        view->nCurDay = day;
        RebuildAptWindow(*view);
    }
    return 1;
}

// Year and month stay and the window is not rebuilt, so this suits a move within the current
// month; other moves go through PVL_APT_SetCurrDay.
void PVL_APT_SetCurrDayOnly(int day)
{
    if (AptView* view = UseAptView())
        view->nCurDay = day;
}

// The selected day is kept apart from the current one and moving it rebuilds nothing.
int PVL_APT_SetSelDay(int year, int month, int day)
{
    if (AptView* view = UseAptView()) {
        view->nSelYear = year;
        view->nSelMonth = month;
        view->nSelDay = day;
    }
    return 1;
}

void PVL_APT_SetPrevDay()
{
    if (AptView* view = UseAptView()) {
        // The step changes the view's three fields in place, carrying into month and year; the
        // rebuild has to follow it.
        StepPrevDay(view->nCurYear, view->nCurMonth, view->nCurDay);
        RebuildAptWindow(*view);
    }
}

void PVL_APT_SetNextDay()
{
    if (AptView* view = UseAptView()) {
        StepNextDay(view->nCurYear, view->nCurMonth, view->nCurDay);
        RebuildAptWindow(*view);
    }
}

void PVL_APT_SetPrevWeek()
{
    if (AptView* view = UseAptView()) {
        // Seven single steps leave month and year ends to StepPrevDay, and the window is rebuilt
        // once, after the last of them.
        for (int i = 0; i < 7; ++i)
            StepPrevDay(view->nCurYear, view->nCurMonth, view->nCurDay);
        RebuildAptWindow(*view);
    }
}

void PVL_APT_SetNextWeek()
{
    if (AptView* view = UseAptView()) {
        for (int i = 0; i < 7; ++i)
            StepNextDay(view->nCurYear, view->nCurMonth, view->nCurDay);
        RebuildAptWindow(*view);
    }
}

void PVL_APT_SetPrevMonth()
{
    if (AptView* view = UseAptView()) {
        // The form with the day is used, so the day can be adjusted together with the month.
        StepPrevMonth(view->nCurYear, view->nCurMonth, view->nCurDay);
        RebuildAptWindow(*view);
    }
}

void PVL_APT_SetNextMonth()
{
    if (AptView* view = UseAptView()) {
        StepNextMonth(view->nCurYear, view->nCurMonth, view->nCurDay);
        RebuildAptWindow(*view);
    }
}

// Zeros go in place of a date, which leaves the choice of the day to SetAptCurrentDay.
int PVL_APT_GoToday2CurrSel()
{
    if (AptView* view = UseAptView())
        SetAptCurrentDay(*view, 0, 0, 0);
    return 1;
}

// Mode 1 asks for an idle load and any other value for a full one. A missing view and a load that
// reports false both give 0.
int PVL_APT_GetInfo(int mode)
{
    AptView* view = UseAptView();
    return view && LoadAptMonths(*view, mode == 1 ? LoadMode::Idle : LoadMode::Full) ? 1 : 0;
}

int PVL_APT_OnIdle()
{
    AptView* view = UseAptView();
    if (!view)
        return 0;
    // The window is rebuilt first so that the idle load works on the months around the current
    // day.
    RebuildAptWindow(*view);
    return LoadAptMonths(*view, LoadMode::Idle) ? 1 : 0;
}

int PVL_APT_GetDaysInMonth()
{
    AptView* view = UseAptView();
    return view && view->current ? view->current->nDays : 0;
}

// 0 also stands for a missing view or current month.
int PVL_APT_GetFirstDayOfWeekInMonth()
{
    AptView* view = UseAptView();
    return view && view->current ? view->current->nFirstWeekday : 0;
}

// The caller gets the slot's own list, not a copy, so what it adds or removes changes the view.
CkPtrList& PVL_APT_GetDaysListDay(int year, int month, int day)
{
    AptDaySlot* slot = DaySlot(year, month, day);
    return slot ? slot->appointments : EmptyList();
}

CkPtrList& PVL_APT_GetAnniListDay(int year, int month, int day)
{
    AptDaySlot* slot = DaySlot(year, month, day);
    return slot ? slot->anniversaries : EmptyList();
}

// Counting goes through the list getter and so asks for a full load as well.
int PVL_APT_GetAptCountInDay(int year, int month, int day)
{
    return PVL_APT_GetDaysListDay(year, month, day).GetCount();
}

int PVL_APT_GetAnniCountInDay(int year, int month, int day)
{
    return PVL_APT_GetAnniListDay(year, month, day).GetCount();
}

CkPtrList& PVL_APT_GetDaysList()
{
    AptView* view = UseAptView();
    if (!view)
        return EmptyList();
    return PVL_APT_GetDaysListDay(view->nCurYear, view->nCurMonth, view->nCurDay);
}

CkPtrList& PVL_APT_GetAnniList()
{
    AptView* view = UseAptView();
    if (!view)
        return EmptyList();
    return PVL_APT_GetAnniListDay(view->nCurYear, view->nCurMonth, view->nCurDay);
}

// The day is taken in the current month, whatever month is selected. The cast drops the const of
// the slot's pointer; the node still belongs to the library.
_stHolidayNode* PVL_APT_GetHolidayNode(int day)
{
    AptView* view = UseAptView();
    if (!view || !IsSlot(day))
        return nullptr;
    LoadAptMonths(*view, LoadMode::Full);
    if (!view->current)
        return nullptr;
    return const_cast<_stHolidayNode*>(view->current->slots[day].pHoliday);
}

void PVL_APT_ResetData(int reloadRecurring)
{
    ResetAptView(reloadRecurring);
}
