// pim/views/task_month.h: one month of the task view and the placing of tasks on its days.
// 1. A month has 32 day arrays indexed by day number; array 0 and arrays past the month's last
//    day stay empty.
// 2. The arrays hold pointers to the task view's records and own none of them; a recurring
//    task's record (the _stTskNode image leading its _stRecurrUnit) appears on each of its days.
// 3. States: created (empty, unplaced) -> placed -> freed. A placed month is not placed again.
#pragma once

#include <cstdint>
#include <memory>

#include "pimvale/containers.h"
#include "pimvale/nodes.h"
#include "pimvale/records.h"

struct TskMonth {
    int nYear = 0;
    int nMonth = 0;
    int nDays = 0;              // days in the month
    int nFirstWeekday = 0;      // weekday of day 1, 0 = Sunday
    int bPlaced = 0;
    CkPtrArray days[32];        // _stTskNode*, not owned
};

// Task display flags (the environment's dwTskFlag).
inline constexpr uint32_t kTskPlaceOnDays = 0x1;   // tasks are placed on days at all
inline constexpr uint32_t kTskWholeSpan = 0x2;     // start-to-due tasks on every day between

// An empty, unplaced month; null for a month outside 1..12 or a year outside 1..9999, or when
// memory runs out.
std::unique_ptr<TskMonth> NewTskMonth(int year, int month);

// Places the tasks on the month's days under FLAGS and marks it placed (a placed month is left
// as it is). TASKS holds _stTskNode*, RECURRING _stRecurrUnit* with their patterns read.
// Without kTskPlaceOnDays the days stay empty. A task of TASKS, in order, goes on:
// - its start day and its due day when only one of them is set and it lies in the month;
// - with both and kTskWholeSpan: every day from its start (day 1 when the start is in an earlier
//   month) to its due (the last day when the due date is in a later month);
// - with both, without kTskWholeSpan: its start day and its due day, each when it lies in the
//   month, the due day not when it is the start day.
// Then each recurring task, in order, goes on every occurrence day a of the month and, when it
// has a start and a later due date, on the days its span reaches from a: with kTskWholeSpan on
// a + 1 .. a + span, without it on a + span alone; both cut at the month's last day. A record of
// an unknown recurrence type is passed over.
void PlaceTasks(TskMonth& month, const CkPtrArray& tasks, const CkPtrList& recurring,
                uint32_t flags);

// The list-node part of a recurring task's record.
inline _stTskNode* TaskNodeOf(_stRecurrUnit* unit)
{
    return reinterpret_cast<_stTskNode*>(&unit->stNode);
}
