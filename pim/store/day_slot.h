// pim/store/day_slot.h: one day of a month as the appointment view keeps it and the month load
// fills it. A month has 32 slots indexed by day number; slot 0 and slots past the month's last day
// belong to no date.
#pragma once

#include "pimvale/containers.h"
#include "pimvale/records.h"

struct AptDaySlot {
    const _stHolidayNode* pHoliday = nullptr;   // of the holiday table, or null
    CkPtrList anniversaries{10};                // _stAnniversaryNode*, not owned
    CkPtrList appointments{10};                 // _stAptNode*, each a copy owned by the slot
};
