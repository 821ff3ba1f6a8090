// pim/store/apt_day_order.cpp: placing an appointment in its day's list.
#include "pim/store/apt_day_order.h"

namespace {

// Finds an appointment's place by walking the day list from its head and inserting before the
// first node that GoesBefore ranks later. Equal nodes are passed, which keeps their order of
// entry. The list must already be in this order.
constexpr uint32_t kAllDay = 0x1;
constexpr uint32_t kSpans = 0x2;

// True when NODE goes before OTHER.
bool GoesBefore(const _stAptNode& node, const _stAptNode& other)
{
    const bool otherTimed = !(other.dwFlags & (kAllDay | kSpans));
    if (node.dwFlags & kAllDay)
        return !(other.dwFlags & kAllDay);
    if (node.dwFlags & kSpans)
        return otherTimed;
    // Example: 9:00 to 10:00 has end minute 0, so it goes before 9:00 to 9:30.
    return otherTimed && (other.nStartHour > node.nStartHour ||
                          (other.nStartHour == node.nStartHour &&
                           other.nEndMinute > node.nEndMinute));
}

} // namespace

void InsertInDayOrder(CkPtrList& day, _stAptNode* node)
{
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
