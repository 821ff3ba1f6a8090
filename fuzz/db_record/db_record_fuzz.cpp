// fuzz/db_record: arbitrary bytes as the props blob of a cedb_record row. A blob that decodes
// re-encodes to the same bytes and decodes to the same views in place; every decoded property
// gives its read value and sort key.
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
    std::vector<PropView> views;
    if (!DecodePropViews(std::span<const uint8_t>(data, size), views) || views.size() != props.size())
        std::abort();
    for (size_t i = 0; i < views.size(); ++i) {
        std::vector<BYTE> extra(ExtraBytes(views[i]));
        CEPROPVAL value{};
        ValueFromProp(views[i], value, extra.data());
        (void)KeyFromProp(props[i], CEDB_SORT_CASEINSENSITIVE);
    }
    return 0;
}
