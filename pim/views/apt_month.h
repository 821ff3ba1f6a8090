// pim/views/apt_month.h: one month of the appointment view and what is placed on its days.
// 1. A month has 32 day slots indexed by day number; slot 0 and slots past the month's last day
//    belong to no date and are never filled with appointments.
// 2. Each appointment in a slot is a copy owned by that slot (a heap block made with new);
//    anniversaries are pointers into the anniversary list and are not owned; holidays point into
//    the constant holiday table.
// 3. States: created (empty) -> loaded (store appointments, holidays, anniversaries placed) ->
//    expanded (recurring occurrences added) -> freed.
#pragma once

#include <memory>

#include "pim/store/day_slot.h"
#include "pimvale/containers.h"
#include "pimvale/records.h"

struct AptMonth {
    int nYear = 0;
    int nMonth = 0;
    int nDays = 0;              // days in the month
    int nFirstWeekday = 0;      // weekday of day 1, 0 = Sunday
    int bLoaded = 0;
    int bExpanded = 0;
    AptDaySlot slots[32];

    AptMonth() = default;
    AptMonth(const AptMonth&) = delete;
    AptMonth& operator=(const AptMonth&) = delete;
    ~AptMonth();
};

// An empty month (not loaded, not expanded); null when memory runs out.
std::unique_ptr<AptMonth> NewAptMonth(int year, int month);
// Frees every appointment copy and empties every list of the month; it is then created again.
void ClearAptMonth(AptMonth& month);
// Frees only the appointment copies (the nodes a failed store load left).
void FreeAptCopies(AptMonth& month);

// Marks each day with its Korean public holiday.
void PlaceHolidays(AptMonth& month);
// Appends each anniversary of ANNIVERSARIES (_stAnniversaryNode*, in list order) that falls in
// the month to its day's list, and fills its this-year month and day:
// - lunar: converted in the month's year, or in the year before when the month comes earlier in
//   the year than the lunar month;
// - solar: its own month and day;
// both only when it has no year, repeats every year, or its year is the occurrence's year.
// A date that cannot be one (month outside 1..12, day outside 1..31, or 1..30 for lunar) is
// passed over.
void PlaceAnniversaries(AptMonth& month, const CkPtrList& anniversaries);

// Expands every _stRecurrUnit of RECURRING into the month, in list order: each regular
// occurrence whose days reach into the month (also one due up to a year earlier whose span
// carries it over the month's start) on each of its days here, and each changed occurrence on
// its own dates, whichever month its original date lies in; the original date of a changed or
// deleted occurrence stays empty. A record of an unknown type is skipped.
void ExpandRecurring(AptMonth& month, const CkPtrList& recurring);
// Inserts an occurrence copy into a day list: after every all-day and several-day node, then by
// start hour, ties by end minute, equal ones in arrival order.
void InsertOccurrence(CkPtrList& day, _stAptNode* copy);
