// fuzz/db_record: arbitrary bytes as the props blob of a cedb_record row. A blob that decodes
// re-encodes to the same bytes; every decoded property gives its read value and sort key.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "device/db/record_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StoredProps props;
    if (!DecodeProps(std::span<const uint8_t>(data, size), props))
        return 0;
    std::vector<uint8_t> again = EncodeProps(props);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();
    for (const StoredProp& prop : props) {
        std::vector<BYTE> extra(ExtraBytes(prop));
        CEPROPVAL value{};
        ValueFromProp(prop, value, extra.data());
        (void)KeyFromProp(prop, CEDB_SORT_CASEINSENSITIVE);
    }
    return 0;
}
