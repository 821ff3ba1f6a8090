// pim/store/recurrence_reader.h: reading an appointment's or a task's recurrence pattern from the
// object model into the pattern part of its _stRecurrUnit.
#pragma once

#include "device/outlook/pimstore.h"
#include "pimvale/records.h"

class CkOutlookAccess;

// Fills UNIT's type, pattern start, end (only when it has one), times of day and the fields of
// its type, then its exception list (one _stRecurrException per exception, in the store's order;
// a kept one carries the changed occurrence with the master's marks and categories). False when a
// store call fails or the type is none of 0, 1, 2, 3, 5, 6; what was read so far stays (the type
// included).
bool ReadRecurPattern(CkOutlookAccess& outlook, IRecurrencePattern& pattern, _stRecurrUnit& unit);
// A task's pattern: the type, pattern start, end (only when it has one) and the fields of its
// type, read as for an appointment; tasks have no times of day and no exceptions. False when a
// store call fails or the type is unknown; what was read so far stays.
bool ReadTaskRecurPattern(CkOutlookAccess& outlook, IRecurrencePattern& pattern,
                          _stRecurrUnit& unit);
// Frees UNIT's exception records and list.
void FreeRecurExceptions(_stRecurrUnit& unit);
