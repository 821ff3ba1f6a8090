// settings/tunewell/schedule_choices.cpp: the schedule page's controls for the schedule section.
#include "settings/tunewell/schedule_choices.h"

namespace {

// VALUE when it is one of OFFERED, else FALLBACK.
int IndexOf(int32_t value, std::initializer_list<int32_t> offered, int fallback)
{
    for (int32_t v : offered)
        if (v == value)
            return value;
    return fallback;
}

// The selected index when it lies in [LOW, HIGH], else FALLBACK.
int32_t ValueOf(int index, int low, int high, int32_t fallback)
{
    return index >= low && index <= high ? index : fallback;
}

} // namespace

ScheduleSelection ScheduleSelectionOf(const EnvSchedule& stored)
{
    ScheduleSelection s {};
    s.header = stored.dwHeaderFlags & kHeaderLogo ? HeaderChoice::Logo : HeaderChoice::Date;
    s.bLunar = (stored.dwHeaderFlags & kHeaderLunar) != 0;
    s.bShowTasks = stored.bShowTasks != 0;
    s.nTapTarget = IndexOf(stored.nTapTarget, {0, 1, 2, 3, 5, 6}, 4);
    s.nFontSize = IndexOf(stored.nFontSize, {0, 2}, 1);
    s.nAptRange = IndexOf(stored.nAptRange, {0, 2, 3, 4}, 1);
    s.nAnniRange = IndexOf(stored.nAnniRange, {0, 1, 3}, 2);
    return s;
}

EnvSchedule ScheduleOf(const EnvSchedule& stored, const ScheduleSelection& chosen)
{
    EnvSchedule s = stored;
    int32_t flags = stored.dwHeaderFlags;
    if (chosen.header == HeaderChoice::Logo && !(flags & kHeaderLogo))
        flags = (flags & ~kHeaderDate) | kHeaderLogo;
    if (chosen.header == HeaderChoice::Date && !(flags & kHeaderDate))
        flags = (flags & ~kHeaderLogo) | kHeaderDate;
    flags = chosen.bLunar ? flags | kHeaderLunar : flags & ~kHeaderLunar;
    s.dwHeaderFlags = flags;
    s.bShowTasks = chosen.bShowTasks ? 1 : 0;
    s.nTapTarget = ValueOf(chosen.nTapTarget, 1, 6, 0);
    s.nFontSize = ValueOf(chosen.nFontSize, 0, 2, 1);
    s.nAptRange = ValueOf(chosen.nAptRange, 0, 4, 2);
    s.nAnniRange = ValueOf(chosen.nAnniRange, 0, 3, 2);
    return s;
}
