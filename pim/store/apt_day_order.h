// pim/store/apt_day_order.h: the order of a day's appointment list.
//   1. all-day appointments (flags bit 0) first, in the order they were entered;
//   2. then appointments spanning several days (flags bit 1), in the order entered;
//   3. then timed one-day appointments by start hour; within one start hour by the minute of
//      the END time (not of the start); equal ones in the order entered.
#pragma once

#include "pimvale/containers.h"
#include "pimvale/records.h"

// Settles NODE's end: an end at exactly 00:00 after the start's date belongs to the day before
// (hour 24, minute 0 of that day), all-day or timed; then flags bit 1 tells whether the end date
// differs from the start date.
void SettleAptEnd(_stAptNode& node);

// Inserts NODE into DAY (a list of _stAptNode*) at its place by the order above.
void InsertInDayOrder(CkPtrList& day, _stAptNode* node);
