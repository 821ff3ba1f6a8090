// pim/views/apt_month.cpp: a month's days and the holidays, anniversaries and recurring
// occurrences placed on them.
#include "pim/views/apt_month.h"

#include <new>

#include "pim/calendar/gregorian.h"
#include "pim/calendar/holidays.h"
#include "pim/calendar/lunar.h"
#include "pim/views/recurrence_days.h"
#include "pimvale/apt_view.h"
#include "pimvale/nodes.h"

namespace {

// Builds and frees one month of day lists. A caller creates the month with its day count and first
// weekday, then has holidays and anniversaries placed beside the store's appointments; recurring
// units are expanded last, so that their copies can be sorted among the nodes already there.
// ExpandRecurring asks OccurrenceDays for the due days, PlaceOccurrence puts an exception in place
// of the regular occurrence where one exists, and PlaceSpan makes a separate heap copy for every
// day covered. Anniversary nodes are shared, and placing them also writes to them.
constexpr uint32_t kAllDay = 0x1;
// The same bit that InsertIntoAptView sets on an appointment whose start and end dates differ.
constexpr uint32_t kSeveralDays = 0x2;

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

// Copies of IMAGE on days FIRST .. FIRST + span (cut at the month's end), where the span is the
// day gap from the image's start date to its end date.
void PlaceSpan(AptMonth& month, const _stAptNode& image, int first)
{
    if (first < 1 || first > month.nDays)
        return;
    int last = first;
    bool pastEnd = false;
    if (!IsSameDate(image.nStartYear, image.nStartMonth, image.nStartDay, image.nEndYear,
                    image.nEndMonth, image.nEndDay)) {
        const int gap = DayGap(image.nStartYear, image.nStartMonth, image.nStartDay,
                               image.nEndYear, image.nEndMonth, image.nEndDay);
        if (gap > 0) {
            // Compared with the days left in the month. In a 31-day month with first = 29, a gap
            // of 5 exceeds the 2 days left, so copies go on 29, 30 and 31; a gap of 1 ends on 30.
            pastEnd = gap > month.nDays - first;
            last = pastEnd ? month.nDays : first + gap;
        }
    }
    for (int day = first; day <= last; ++day) {
        _stAptNode* copy = new (std::nothrow) _stAptNode(image);
        if (!copy)
            return;
        // Every copy carries the whole placed span rather than its own day, in the displayed month
        // instead of the month the series began.
        copy->nStartYear = copy->nEndYear = month.nYear;
        copy->nStartMonth = copy->nEndMonth = month.nMonth;
        copy->nStartDay = first;
        // An end day of 0 tells that the span runs on past this month.
        copy->nEndDay = pastEnd ? 0 : last;
        copy->nRecurring = 1;
        InsertOccurrence(month.slots[day].appointments, copy);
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
        // GetNext moves pos on, so the node's own position is kept for InsertBefore.
        void* here = pos;
        auto* node = static_cast<const _stAptNode*>(day.GetNext(pos));
        if (node->dwFlags & (kAllDay | kSeveralDays))
            continue;
        // Strict comparisons keep arrival order: among timed nodes at 9, 9 and 14, a copy at 9
        // with the same end minute passes both and goes before 14.
        if (node->nStartHour > copy->nStartHour ||
            (node->nStartHour == copy->nStartHour && node->nEndMinute > copy->nEndMinute)) {
            day.InsertBefore(here, copy);
            return;
        }
    }
    day.AddTail(copy);
}

void PlaceOccurrence(AptMonth& month, const _stRecurrUnit& unit, int day)
{
    // A deleted exception also ends the call, otherwise the regular occurrence would reappear on
    // that day.
    if (const _stRecurrException* exception = ExceptionOn(unit, month.nYear, month.nMonth, day)) {
        if (!exception->bDeleted)
            PlaceSpan(month, exception->stNode, exception->stNode.nStartDay);
        return;
    }
    PlaceSpan(month, unit.stNode, day);
}

void ExpandRecurring(AptMonth& month, const CkPtrList& recurring)
{
    for (void* pos = recurring.GetHeadPosition(); pos;) {
        const auto* unit = static_cast<const _stRecurrUnit*>(recurring.GetNext(pos));
        const std::optional<MonthDays> days = OccurrenceDays(*unit, month.nYear, month.nMonth);
        if (!days)
            continue;   // an unknown type: the store gives none; the others still expand
        // Each due day is placed by itself, so spans longer than the repeat interval overlap as
        // separate copies.
        for (int day = 1; day <= month.nDays; ++day)
            if (days->test(day))
                PlaceOccurrence(month, *unit, day);
    }
}
