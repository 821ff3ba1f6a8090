// item/alarm_records.cpp: decoding "NALM".
#include "item/alarm_records.h"

#include <algorithm>
#include <optional>

namespace {

// Decodes a binary block of upcoming alarms into at most two records. DecodeNextAlarms checks the
// header, and DecodeRecord checks that a name and its date fit before the little-endian readers,
// which test no bounds themselves, touch them. The offset DecodeRecord returns is where the second
// record starts, so that one is reachable only after the first has decoded.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// One record from a name of NAMEBYTES at AT; the offset after its date, or nullopt when the name or
// the date reaches past BYTES.
std::optional<size_t> DecodeRecord(std::span<const uint8_t> bytes, size_t at, size_t nameBytes, AlarmRecord& out)
{
    // The tests run in this order so that neither unsigned subtraction can wrap below zero. The 10
    // bytes are the five 16-bit date fields.
    if (at > bytes.size() || nameBytes > bytes.size() - at || bytes.size() - at - nameBytes < 10)
        return std::nullopt;
    const size_t chars = std::min<size_t>(nameBytes / 2, kAlarmNameMaxChars);
    out.name.resize(chars);
    for (size_t i = 0; i < chars; ++i)
        out.name[i] = static_cast<char16_t>(ReadU16(bytes, at + 2 * i));
    // The date follows the full stored name, even when the copy above was cut to
    // kAlarmNameMaxChars.
    const size_t date = at + nameBytes;
    out.nYear = ReadU16(bytes, date);
    out.nMonth = ReadU16(bytes, date + 2);
    out.nDay = ReadU16(bytes, date + 4);
    out.nHour = ReadU16(bytes, date + 6);
    out.nMinute = ReadU16(bytes, date + 8);
    return date + 10;
}

} // namespace

std::vector<AlarmRecord> DecodeNextAlarms(std::span<const uint8_t> bytes, bool wantSecond)
{
    std::vector<AlarmRecord> records;
    if (bytes.size() < 8)
        return records;
    const uint8_t count = bytes[0];
    const int32_t firstLength = static_cast<int32_t>(ReadU32(bytes, 4));
    if (firstLength < 0)
        return records;
    AlarmRecord first;
    const std::optional<size_t> next = DecodeRecord(bytes, 8, static_cast<size_t>(firstLength), first);
    if (!next)
        return records;
    records.push_back(std::move(first));
    // The second length field needs 4 bytes; the offset never exceeds the size, so the subtraction
    // cannot wrap.
    if (!wantSecond || count != 2 || bytes.size() - *next < 4)
        return records;
    const size_t secondLength = bytes[*next];   // the low byte of the length
    AlarmRecord second;
    if (DecodeRecord(bytes, *next + 4, secondLength, second))
        records.push_back(std::move(second));
    return records;
}
