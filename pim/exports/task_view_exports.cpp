// pim/exports/task_view_exports.cpp: the PVL_TSK_ exports of the task view.
#include "pim/views/task_view.h"
#include "pimvale/task_view.h"

namespace {

// What the day queries answer without a month, and for a day that is no array.
CkPtrArray& EmptyArray()
{
    static CkPtrArray empty;
    empty.RemoveAll();      // a caller may have added to it
    return empty;
}

// Day DAY's array of the month (YEAR, MONTH) after a full fill; null when there is none.
CkPtrArray* DayArray(int year, int month, int day)
{
    TskView* view = UseTskView();
    if (!view || day < 0 || day > 31)
        return nullptr;
    TskMonth* found = TskMonthOf(*view, year, month);
    return found ? &found->days[day] : nullptr;
}

} // namespace

int PVL_TSK_GetSize()
{
    TskView* view = UseTskView();
    return view ? view->tasks.GetSize() + view->recurring.GetCount() : 0;
}

_stTskNode* PVL_TSK_GetAt(int index)
{
    TskView* view = UseTskView();
    if (!view || index < 0)
        return nullptr;
    const int size = view->tasks.GetSize();
    if (index < size)
        return static_cast<_stTskNode*>(view->tasks.GetAt(index));
    void* pos = view->recurring.FindIndex(index - size);
    return pos ? TaskNodeOf(static_cast<_stRecurrUnit*>(view->recurring.GetAt(pos))) : nullptr;
}

int PVL_TSK_GetMonthInfo(int mode)
{
    TskView* view = UseTskView();
    if (!view)
        return 0;
    return FillTskMonths(*view, mode == 1 ? FillMode::Idle : FillMode::Full) ? 1 : 0;
}

int PVL_TSK_GetDaySize(int year, int month, int day)
{
    CkPtrArray* array = DayArray(year, month, day);
    return array ? array->GetSize() : 0;
}

CkPtrArray& PVL_TSK_GetDayArray(int year, int month, int day)
{
    CkPtrArray* array = DayArray(year, month, day);
    return array ? *array : EmptyArray();
}

int PVL_TSK_UpdateMonths()
{
    TskView* view = UseTskView();
    return view && UpdateTskMonths(*view) ? 1 : 0;
}

void PVL_TSK_ResetData(int reload)
{
    ResetTskView(reload);
}

int PVL_TSK_OnIdle()
{
    UseTskView();
    return 1;
}
