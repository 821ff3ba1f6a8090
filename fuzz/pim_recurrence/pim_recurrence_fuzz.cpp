// fuzz/pim_recurrence: arbitrary bytes as the recurrence blob of an item's record. A blob that
// decodes re-encodes to the same bytes, and the occurrence rules answer for any pattern.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "device/outlook/recurrence_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<RecurrenceData> decoded = DecodeRecurrence(std::span<const BYTE>(data, size));
    if (!decoded)
        return 0;
    std::vector<BYTE> again = EncodeRecurrence(*decoded);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();
    for (int64_t day : {int64_t(38142), int64_t(-657434), int64_t(2958465), int64_t(0)})
        (void)IsOccurrenceDay(*decoded, day);
    return 0;
}
