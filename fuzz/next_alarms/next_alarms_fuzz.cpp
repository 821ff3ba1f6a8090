// Fuzz target of the Today item's reading of Chimewell's "NALM" value: any bytes decode into at
// most two records with names of at most 291 characters, the second only when asked for, and the
// first the same whether or not the second is.
#include "item/alarm_records.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const std::vector<AlarmRecord> both = DecodeNextAlarms(bytes, true);
    const std::vector<AlarmRecord> first = DecodeNextAlarms(bytes, false);
    if (both.size() > 2 || first.size() > 1 || both.empty() != first.empty())
        std::abort();
    for (const AlarmRecord& record : both)
        if (record.name.size() > static_cast<size_t>(kAlarmNameMaxChars))
            std::abort();
    if (!first.empty() && (first[0].name != both[0].name || first[0].nMinute != both[0].nMinute))
        std::abort();
    return 0;
}
