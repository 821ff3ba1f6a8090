// fuzz/task_placement: the bytes fill a month, the task display flags, a plain task's dates and a
// recurring task's dates and pattern fields (as 32-bit little-endian words, missing words 0); both
// are placed into the month. Nothing may crash, loop without end, leak or write past a day array.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pim/views/task_month.h"

namespace {

class Words {
public:
    Words(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int32_t Next()
    {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i, ++m_at)
            if (m_at < m_size)
                word |= uint32_t(m_data[m_at]) << (8 * i);
        return int32_t(word);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void FillDates(Words& w, _stTskNode& t)
{
    t.bHasStart = w.Next() & 1;
    t.nStartYear = w.Next();
    t.nStartMonth = w.Next();
    t.nStartDay = w.Next();
    t.bHasDue = w.Next() & 1;
    t.nDueYear = w.Next();
    t.nDueMonth = w.Next();
    t.nDueDay = w.Next();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Words w(data, size);
    const int year = w.Next() % 4000;
    const int month = w.Next() % 16;
    const uint32_t flags = uint32_t(w.Next());
    _stTskNode plain{};
    FillDates(w, plain);
    _stTskNode image{};
    FillDates(w, image);
    image.nRecurring = 1;
    _stRecurrUnit unit{};
    std::memcpy(static_cast<void*>(&unit.stNode), &image, sizeof(image));
    for (int32_t* field = &unit.nType; field <= &unit.nEndMinute; ++field)
        *field = w.Next();
    unit.nInterval = w.Next();
    unit.nDayOfWeekMask = w.Next();
    unit.nDayOfMonth = w.Next();
    unit.nInstance = w.Next();
    unit.nMonthOfYear = w.Next();

    CkPtrArray tasks;
    tasks.Add(&plain);
    CkPtrList recurring(10);
    recurring.AddTail(&unit);
    auto days = NewTskMonth(year, month);
    if (!days)
        return 0;
    PlaceTasks(*days, tasks, recurring, flags);
    return 0;
}
