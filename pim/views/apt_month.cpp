// pim/views/apt_month.cpp: a month's days and the holidays, anniversaries and recurring
// occurrences placed on them.
#include "pim/views/apt_month.h"

#include <algorithm>
#include <new>

#include "pim/calendar/gregorian.h"
#include "pim/calendar/holidays.h"
#include "pim/calendar/lunar.h"
#include "pim/views/recurrence_days.h"
#include "pimvale/apt_view.h"
#include "pimvale/nodes.h"

namespace {

bool IsSameDate(int y1, int m1, int d1, int y2, int m2, int d2)
{
    return y1 == y2 && m1 == m2 && d1 == d2;
}

// The changed or deleted exception of UNIT due on (year, month, day), or null.
const _stRecurrException* ExceptionOn(const _stRecurrUnit& unit, int year, int month, int day)
{
    if (!unit.pExceptions)
        return nullptr;
    for (void* pos = unit.pExceptions->GetHeadPosition(); pos;) {
        auto* exception = static_cast<const _stRecurrException*>(unit.pExceptions->GetNext(pos));
        // The match is on the date the occurrence was first due, not the one it moved to: an
        // occurrence moved from the 10th to the 12th is found by asking for the 10th.
        if (IsSameDate(exception->nOrigYear, exception->nOrigMonth, exception->nOrigDay, year,
                       month, day))
            return exception;
    }
    return nullptr;
}

// Days from IMAGE's start date to its end date; 0 for one day (or dates that are none).
int SpanDays(const _stAptNode& image)
{
    if (!IsMonth(image.nStartMonth) || !IsMonth(image.nEndMonth))
        return 0;
    const int gap = DayGap(image.nStartYear, image.nStartMonth, image.nStartDay, image.nEndYear,
                           image.nEndMonth, image.nEndDay);
    return gap > 0 ? gap : 0;
}

// Copies of IMAGE on the days of MONTH that the occurrence starting on (YEAR, M, DAY) covers: its
// start day and the span of days after it. A copy carries the occurrence's start date and its end
// date, the end day 0 when the span runs past the month's end.
void PlaceSpan(AptMonth& month, const _stAptNode& image, int year, int m, int day)
{
    if (!IsMonth(m) || day < 1 || day > DaysInMonth(year, m))
        return;
    const int64_t first = DayNumber(year, m, day);
    const int64_t last = first + SpanDays(image);
    const int64_t monthFirst = DayNumber(month.nYear, month.nMonth, 1);
    const int64_t monthLast = monthFirst + month.nDays - 1;
    if (last < monthFirst || first > monthLast)
        return;
    const CivilDate end = DateOfDayNumber(last);
    for (int64_t n = std::max(first, monthFirst); n <= std::min(last, monthLast); ++n) {
        _stAptNode* copy = new (std::nothrow) _stAptNode(image);
        if (!copy)
            return;
        copy->nStartYear = year;
        copy->nStartMonth = m;
        copy->nStartDay = day;
        copy->nEndYear = end.year;
        copy->nEndMonth = end.month;
        copy->nEndDay = end.day;
        if (last > monthLast) {
            copy->nEndYear = month.nYear;
            copy->nEndMonth = month.nMonth;
            copy->nEndDay = 0;
        }
        copy->nRecurring = 1;
        InsertOccurrence(month.slots[n - monthFirst + 1].appointments, copy);
    }
}

// The regular occurrences of UNIT due in (YEAR, M) whose days reach into MONTH; the dates that
// have an exception are left to it.
void PlaceDueIn(AptMonth& month, const _stRecurrUnit& unit, int year, int m)
{
    const std::optional<MonthDays> days = OccurrenceDays(unit, year, m);
    if (!days)
        return;   // an unknown type: the store gives none; the others still expand
    const int count = DaysInMonth(year, m);
    for (int day = 1; day <= count; ++day)
        if (days->test(day) && !ExceptionOn(unit, year, m, day))
            PlaceSpan(month, unit.stNode, year, m, day);
}

// Months before MONTH whose occurrences a span may carry into it.
constexpr int kMonthsBack = 12;

void ExpandUnit(AptMonth& month, const _stRecurrUnit& unit)
{
    const int span = SpanDays(unit.stNode);
    // The earlier months whose occurrences may reach into this one, oldest first.
    int back = 0;
    for (int year = month.nYear, m = month.nMonth; back < kMonthsBack; ++back) {
        StepPrevMonth(year, m);
        if (DayNumber(year, m, DaysInMonth(year, m)) + span <
            DayNumber(month.nYear, month.nMonth, 1))
            break;
    }
    for (int k = back; k >= 0; --k) {
        int year = month.nYear, m = month.nMonth;
        for (int i = 0; i < k; ++i)
            StepPrevMonth(year, m);
        PlaceDueIn(month, unit, year, m);
    }
    // A changed occurrence shows on its own dates, whichever month they lie in.
    if (!unit.pExceptions)
        return;
    for (void* pos = unit.pExceptions->GetHeadPosition(); pos;) {
        auto* exception = static_cast<const _stRecurrException*>(unit.pExceptions->GetNext(pos));
        if (!exception->bDeleted)
            PlaceSpan(month, exception->stNode, exception->stNode.nStartYear,
                      exception->stNode.nStartMonth, exception->stNode.nStartDay);
    }
}

} // namespace

AptMonth::~AptMonth()
{
    FreeAptCopies(*this);
}

std::unique_ptr<AptMonth> NewAptMonth(int year, int month)
{
    std::unique_ptr<AptMonth> created(new (std::nothrow) AptMonth);
    if (!created)
        return nullptr;
    created->nYear = year;
    created->nMonth = month;
    created->nDays = DaysInMonth(year, month);
    // With an invalid month the weekday stays 0, which also stands for Sunday.
    if (IsMonth(month))
        created->nFirstWeekday = WeekdayOf(year, month, 1);
    return created;
}

void FreeAptCopies(AptMonth& month)
{
    for (AptDaySlot& slot : month.slots) {
        while (!slot.appointments.IsEmpty())
            delete static_cast<_stAptNode*>(slot.appointments.RemoveHead());
    }
}

void ClearAptMonth(AptMonth& month)
{
    FreeAptCopies(month);
    for (AptDaySlot& slot : month.slots) {
        slot.pHoliday = nullptr;
        slot.anniversaries.RemoveAll();
    }
    // With both flags down, LoadMonth reads the store and expands the recurring list again.
    month.bLoaded = 0;
    month.bExpanded = 0;
}

void PlaceHolidays(AptMonth& month)
{
    const auto marks = HolidayMarks(month.nYear, month.nMonth);
    for (int day = 0; day < 32; ++day)
        month.slots[day].pHoliday = marks[day];
}

void PlaceAnniversaries(AptMonth& month, const CkPtrList& anniversaries)
{
    for (void* pos = anniversaries.GetHeadPosition(); pos;) {
        auto* anni = static_cast<_stAnniversaryNode*>(anniversaries.GetNext(pos));
        if (!IsMonth(anni->nMonth) || anni->nDay < 1 || anni->nDay > (anni->bSolar ? 31 : 30))
            continue;
        int year = month.nYear, m = anni->nMonth, d = anni->nDay;
        if (!anni->bSolar) {
            // Late lunar months fall early in the next solar year. For January 2005, lunar 12/10
            // is converted in lunar year 2004 and lands in January 2005; converted in 2005 it
            // would land a year later.
            const int lunarYear = month.nMonth < anni->nMonth ? month.nYear - 1 : month.nYear;
            const std::optional<SolarDate> solar = LunarToSolar(lunarYear, anni->nMonth, anni->nDay);
            if (!solar)
                continue;
            year = solar->year;
            m = solar->month;
            d = solar->day;
        }
        if (anni->bHasYear && !anni->bEveryYear && anni->nYear != year)
            continue;
        // Written to the shared node even when the day falls in another month, so the fields hold
        // the result of the last month placed.
        anni->nMonthThisYear = m;
        anni->nDayThisYear = d;
        // The day count drops a solar 29 February in a 28-day February.
        if (year == month.nYear && m == month.nMonth && d <= month.nDays)
            month.slots[d].anniversaries.AddTail(anni);
    }
}

void InsertOccurrence(CkPtrList& day, _stAptNode* copy)
{
    for (void* pos = day.GetHeadPosition(); pos;) {
        void* here = pos;
        auto* node = static_cast<const _stAptNode*>(day.GetNext(pos));
        if (node->dwFlags & (APT_FLAG_ALL_DAY | APT_FLAG_SEVERAL_DAYS))
            continue;
        if (node->nStartHour > copy->nStartHour ||
            (node->nStartHour == copy->nStartHour && node->nEndMinute > copy->nEndMinute)) {
            day.InsertBefore(here, copy);
            return;
        }
    }
    day.AddTail(copy);
}

void ExpandRecurring(AptMonth& month, const CkPtrList& recurring)
{
    if (!IsMonth(month.nMonth))
        return;
    for (void* pos = recurring.GetHeadPosition(); pos;)
        ExpandUnit(month, *static_cast<const _stRecurrUnit*>(recurring.GetNext(pos)));
}
