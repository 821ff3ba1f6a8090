// fuzz/apt_expansion: the bytes fill a recurring appointment's node and pattern fields, one
// exception and one anniversary (as 32-bit little-endian words, missing words 0), and a month;
// the pattern is expanded into the month and the anniversary placed. Nothing may crash, loop
// without end, leak or write past a day slot.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pim/views/apt_month.h"
#include "pimvale/apt_view.h"
#include "pimvale/nodes.h"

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

void FillNode(Words& w, _stAptNode& n)
{
    n.dwFlags = uint32_t(w.Next());
    n.nStartYear = w.Next();
    n.nStartMonth = w.Next();
    n.nStartDay = w.Next();
    n.nStartHour = w.Next();
    n.nEndYear = w.Next();
    n.nEndMonth = w.Next();
    n.nEndDay = w.Next();
    n.nEndMinute = w.Next();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Words w(data, size);
    const int year = w.Next() % 4000;
    const int month = w.Next() % 16;
    _stRecurrUnit unit{};
    FillNode(w, unit.stNode);
    int32_t* pattern = &unit.nType;
    for (int32_t* field = pattern; field <= &unit.nEndMinute; ++field)
        *field = w.Next();
    unit.nInterval = w.Next();
    unit.nDayOfWeekMask = w.Next();
    unit.nDayOfMonth = w.Next();
    unit.nInstance = w.Next();
    unit.nMonthOfYear = w.Next();
    _stRecurrException exception{};
    exception.nOrigYear = w.Next();
    exception.nOrigMonth = w.Next();
    exception.nOrigDay = w.Next();
    exception.bDeleted = w.Next() & 1;
    FillNode(w, exception.stNode);
    CkPtrList exceptions(10);
    exceptions.AddTail(&exception);
    unit.pExceptions = &exceptions;
    CkPtrList recurring(10);
    recurring.AddTail(&unit);

    _stAnniversaryNode anni{};
    anni.nMonth = w.Next();
    anni.nDay = w.Next();
    anni.bSolar = w.Next() & 1;
    anni.bHasYear = w.Next() & 1;
    anni.nYear = w.Next();
    anni.bEveryYear = w.Next() & 1;
    CkPtrList anniversaries(10);
    anniversaries.AddTail(&anni);

    auto days = NewAptMonth(year, month);
    if (!days)
        return 0;
    ExpandRecurring(*days, recurring);
    PlaceAnniversaries(*days, anniversaries);
    ClearAptMonth(*days);
    return 0;
}
