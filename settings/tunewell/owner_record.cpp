// settings/tunewell/owner_record.cpp: the owner text from the device's owner record.
#include "settings/tunewell/owner_record.h"

namespace {

constexpr size_t kFieldOffsets[] = {0, 72, 144, 516, 566, kOwnerRecordMaxBytes};

} // namespace

std::u16string OwnerTextOfRecord(std::span<const uint8_t> record)
{
    std::u16string text;
    for (size_t f = 0; f + 1 < std::size(kFieldOffsets); ++f) {
        const size_t end = std::min(kFieldOffsets[f + 1], record.size());
        std::u16string field;
        for (size_t at = kFieldOffsets[f]; at + 1 < end; at += 2) {
            const char16_t c = char16_t(record[at] | record[at + 1] << 8);
            if (c == 0)
                break;
            field += c;
        }
        if (field.empty())
            continue;
        if (!text.empty())
            text += u"\r\n";
        text += field;
    }
    return text;
}
