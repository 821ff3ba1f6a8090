// pim/store/apt_day_order.cpp: placing an appointment in its day's list.
#include "pim/store/apt_day_order.h"

#include "pim/calendar/gregorian.h"

namespace {

// True when NODE goes before OTHER.
bool GoesBefore(const _stAptNode& node, const _stAptNode& other)
{
    const bool otherTimed = !(other.dwFlags & (APT_FLAG_ALL_DAY | APT_FLAG_SEVERAL_DAYS));
    // All-day appointments come first, then those over several days, then timed ones. One with
    // both flags counts as all-day.
    if (node.dwFlags & APT_FLAG_ALL_DAY)
        return !(other.dwFlags & APT_FLAG_ALL_DAY);
    if (node.dwFlags & APT_FLAG_SEVERAL_DAYS)
        return otherTimed;
    return otherTimed && (other.nStartHour > node.nStartHour ||
                          (other.nStartHour == node.nStartHour &&
                           other.nEndMinute > node.nEndMinute));
}

} // namespace

void SettleAptEnd(_stAptNode& node)
{
    // Day numbers are compared only when both months are valid; otherwise the end stays as given.
    const bool laterDate = IsMonth(node.nStartMonth) && IsMonth(node.nEndMonth) &&
                           DayNumber(node.nEndYear, node.nEndMonth, node.nEndDay) >
                               DayNumber(node.nStartYear, node.nStartMonth, node.nStartDay);
    // An end at midnight belongs to the day before: 5 March 22:00 to 6 March 0:00 becomes 5 March
    // 24:00, a single day. A second call changes nothing, as the hour is then 24.
    if (laterDate && node.nEndHour == 0 && node.nEndMinute == 0) {
        StepPrevDay(node.nEndYear, node.nEndMonth, node.nEndDay);
        node.nEndHour = 24;
    }
    if (node.nEndYear != node.nStartYear || node.nEndMonth != node.nStartMonth ||
        node.nEndDay != node.nStartDay)
        node.dwFlags |= APT_FLAG_SEVERAL_DAYS;
    else
        node.dwFlags &= ~APT_FLAG_SEVERAL_DAYS;
}

void InsertInDayOrder(CkPtrList& day, _stAptNode* node)
{
    // GoesBefore reads the several-days flag, so SettleAptEnd has to run first. Nodes that tie
    // keep their order of insertion.
    for (void* pos = day.GetHeadPosition(); pos;) {
        void* here = pos;
        const auto* other = static_cast<const _stAptNode*>(day.GetNext(pos));
        if (GoesBefore(*node, *other)) {
            day.InsertBefore(here, node);
            return;
        }
    }
    day.AddTail(node);
}
