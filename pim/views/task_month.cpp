// pim/views/task_month.cpp: a month of the task view and the tasks placed on its days.
#include "pim/views/task_month.h"

#include <algorithm>
#include <new>

#include "pim/calendar/gregorian.h"
#include "pim/views/task_recurrence_days.h"

namespace {

// Builds one month of the task view and puts tasks on its days as pointers it does not own, so the
// records must outlive the month. NewTskMonth makes the empty month and PlaceTasks fills it once:
// plain tasks by their start and due dates, then recurring ones by the days TaskOccurrenceDays
// gives. That order is also the order within each day.
void Append(TskMonth& month, int day, _stTskNode* task)
{
    if (day >= 1 && day <= month.nDays)
        month.days[day].Add(task);
}

bool InMonth(const TskMonth& month, int year, int m)
{
    return year == month.nYear && m == month.nMonth;
}

void PlaceWholeSpan(TskMonth& month, _stTskNode* t)
{
    const int64_t key = MonthKey(month.nYear, month.nMonth);
    const int64_t startKey = MonthKey(t->nStartYear, t->nStartMonth);
    const int64_t dueKey = MonthKey(t->nDueYear, t->nDueMonth);
    if (key < startKey || key > dueKey)
        return;
    const int from = key == startKey ? t->nStartDay : 1;
    const int to = key == dueKey ? t->nDueDay : month.nDays;
    // The clamps keep the index within the month's days whatever the record holds. A task from 28
    // January to 3 February gets 28 to 31 in January and 1 to 3 in February.
    for (int day = std::max(from, 1); day <= std::min(to, month.nDays); ++day)
        month.days[day].Add(t);
}

void PlaceTask(TskMonth& month, _stTskNode* t, uint32_t flags)
{
    const bool startHere = t->bHasStart && InMonth(month, t->nStartYear, t->nStartMonth);
    const bool dueHere = t->bHasDue && InMonth(month, t->nDueYear, t->nDueMonth);
    if (t->bHasStart && t->bHasDue) {
        if (flags & kTskWholeSpan) {
            PlaceWholeSpan(month, t);
            return;
        }
        if (startHere)
            Append(month, t->nStartDay, t);
        const bool sameDay = t->nDueYear == t->nStartYear && t->nDueMonth == t->nStartMonth &&
                             t->nDueDay == t->nStartDay;
        if (dueHere && !sameDay)
            Append(month, t->nDueDay, t);
        return;
    }
    // At most one of the two dates is set from here on, so the task is added no more than once.
    if (startHere)
        Append(month, t->nStartDay, t);
    if (dueHere)
        Append(month, t->nDueDay, t);
}

// Days from a task's start to its due date; 0 unless it has both and the due date is later.
int SpanOf(const _stTskNode& t)
{
    if (!t.bHasStart || !t.bHasDue)
        return 0;
    // A due date before the start counts as no span.
    return std::max(0, DayGap(t.nStartYear, t.nStartMonth, t.nStartDay, t.nDueYear,
                              t.nDueMonth, t.nDueDay));
}

void PlaceRecurring(TskMonth& month, _stRecurrUnit* unit, uint32_t flags)
{
    const std::optional<MonthDays> due = TaskOccurrenceDays(*unit, month.nYear, month.nMonth);
    if (!due)
        return;     // an unknown type: passed over
    _stTskNode* task = TaskNodeOf(unit);
    const int span = SpanOf(*task);
    for (int a = 1; a <= month.nDays; ++a) {
        if (!due->test(a))
            continue;
        month.days[a].Add(task);
        if (span == 0)
            continue;
        // The sum is made in 64 bits so that a huge span cannot overflow before the cut. Day 29
        // with a span of 5 gives 34, cut to 31 in a 31-day month.
        const int last = int(std::min<int64_t>(int64_t(a) + span, month.nDays));
        if (flags & kTskWholeSpan) {
            for (int day = a + 1; day <= last; ++day)
                month.days[day].Add(task);
        } else if (last != a) {
            // When the cut brings the end back to the occurrence day itself, the task is already
            // there.
            month.days[last].Add(task);
        }
    }
}

} // namespace

std::unique_ptr<TskMonth> NewTskMonth(int year, int month)
{
    if (year < 1 || year > 9999 || !IsMonth(month))
        return nullptr;
    std::unique_ptr<TskMonth> out(new (std::nothrow) TskMonth);
    if (!out)
        return nullptr;
    out->nYear = year;
    out->nMonth = month;
    out->nDays = DaysInMonth(year, month);
    out->nFirstWeekday = WeekdayOf(year, month, 1);
    return out;
}

void PlaceTasks(TskMonth& month, const CkPtrArray& tasks, const CkPtrList& recurring,
                uint32_t flags)
{
    if (month.bPlaced)
        return;
    // Set before the flag is looked at, so a month passed here without kTskPlaceOnDays stays empty
    // until it is replaced by a new one, even if the flag is turned on later.
    month.bPlaced = 1;
    if (!(flags & kTskPlaceOnDays))
        return;
    for (int i = 0; i < tasks.GetSize(); ++i)
        PlaceTask(month, static_cast<_stTskNode*>(tasks.GetAt(i)), flags);
    for (void* pos = recurring.GetHeadPosition(); pos;)
        PlaceRecurring(month, static_cast<_stRecurrUnit*>(recurring.GetNext(pos)), flags);
}
