// device/db/record_codec.cpp: stored records, values and sort keys.
#include "device/db/record_codec.h"

#include <cstring>

namespace {

// Turns property values into stored bytes, stored bytes back into values, and stored values into
// sort keys. A write goes through PropFromValue and EncodeProps; a read goes through
// DecodePropViews, then ExtraBytes to size the buffer and ValueFromProp to fill it. ValueFromProp
// and KeyFromProp read a fixed type's full width without checking the length, so they rely on the
// checks in DecodePropViews or on bytes built by PropFromValue. A caller's seek value takes the
// same stored form as a record before its key is made, which keeps the two keys comparable.
size_t FixedWidth(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2: return 2;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL: return 4;
    case CEVT_FILETIME:
    case CEVT_R8: return 8;
    default: return 0;
    }
}

void PutLE(std::vector<uint8_t>& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The width is a constant at every use, so each becomes one load.
template<size_t Width>
uint64_t GetLE(const uint8_t* p)
{
    uint64_t value = 0;
    for (size_t i = 0; i < Width; ++i)
        value |= static_cast<uint64_t>(p[i]) << (8 * i);
    return value;
}

bool KnownType(WORD type)
{
    // A width of 0 covers both variable-length and unknown types, so strings and blobs have to be
    // named here.
    return FixedWidth(type) != 0 || type == CEVT_LPWSTR || type == CEVT_BLOB;
}

uint64_t FileTimeTicks(const FILETIME& ft)
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

WCHAR FoldCase(WCHAR c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<WCHAR>(c - u'a' + u'A');
    if (c >= 0xFF41 && c <= 0xFF5A)   // full-width a-z
        return static_cast<WCHAR>(c - 0xFF41 + 0xFF21);
    // U+00F7 is the division sign and has no capital. U+00DF and U+00FF stay unfolded, as their
    // capitals are not 0x20 below. Example: 0xE9 becomes 0xC9.
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7))   // Latin-1 small letters
        return static_cast<WCHAR>(c - 0x20);
    return c;
}

KeyValue StringKey(const uint8_t* units, size_t count, DWORD sortFlags)
{
    std::vector<uint8_t> key;
    key.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        WCHAR c = static_cast<WCHAR>(units[2 * i] | (units[2 * i + 1] << 8));
        if (sortFlags & CEDB_SORT_CASEINSENSITIVE)
            c = FoldCase(c);
        // High byte first, so a bytewise comparison follows code unit order: U+00FF gives 00 FF
        // and sorts before U+0100, which gives 01 00. The stored low-byte-first form would reverse
        // them.
        key.push_back(static_cast<uint8_t>(c >> 8));
        key.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    return key;
}

} // namespace

bool IsKnownType(WORD type)
{
    return KnownType(type);
}

bool PropFromValue(const CEPROPVAL& value, StoredProp& out)
{
    WORD type = TypeFromPropID(value.propid);
    out.propid = value.propid;
    out.bytes.clear();
    switch (type) {
    case CEVT_I2: PutLE(out.bytes, static_cast<uint16_t>(value.val.iVal), 2); return true;
    case CEVT_UI2: PutLE(out.bytes, value.val.uiVal, 2); return true;
    case CEVT_I4: PutLE(out.bytes, static_cast<uint32_t>(value.val.lVal), 4); return true;
    case CEVT_UI4: PutLE(out.bytes, value.val.ulVal, 4); return true;
    case CEVT_BOOL: PutLE(out.bytes, static_cast<uint32_t>(value.val.boolVal), 4); return true;
    case CEVT_FILETIME: PutLE(out.bytes, FileTimeTicks(value.val.filetime), 8); return true;
    case CEVT_R8: {
        uint64_t bits;
        std::memcpy(&bits, &value.val.dblVal, 8);
        PutLE(out.bytes, bits, 8);
        return true;
    }
    case CEVT_LPWSTR: {
        if (!value.val.lpwstr)
            return false;
        size_t length = 0;
        while (value.val.lpwstr[length]) {
            // Counts the current character and the terminator, so the terminator takes part of the
            // limit though it is not stored. Checking inside the loop ends the scan of an overlong
            // string early.
            if ((length + 2) * 2 > CEDB_MAXPROPDATASIZE)
                return false;
            ++length;
        }
        for (size_t i = 0; i < length; ++i)
            PutLE(out.bytes, value.val.lpwstr[i], 2);
        return true;
    }
    case CEVT_BLOB:
        if (value.val.blob.dwCount > CEDB_MAXPROPDATASIZE)
            return false;
        if (value.val.blob.dwCount > 0 && !value.val.blob.lpb)
            return false;
        out.bytes.assign(value.val.blob.lpb, value.val.blob.lpb + value.val.blob.dwCount);
        return true;
    }
    return false;
}

std::vector<uint8_t> EncodeProps(const StoredProps& props)
{
    std::vector<uint8_t> out;
    // Each property adds an 8-byte header. RecordDataSize also counts string terminators, which
    // are not written, so the reservation can exceed the result but not fall short.
    out.reserve(RecordDataSize(props) + 8 * props.size());
    for (const StoredProp& prop : props) {
        PutLE(out, prop.propid, 4);
        PutLE(out, prop.bytes.size(), 4);
        out.insert(out.end(), prop.bytes.begin(), prop.bytes.end());
    }
    return out;
}

bool DecodePropViews(std::span<const uint8_t> bytes, std::vector<PropView>& out)
{
    out.clear();
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        if (left < 8)
            return false;
        const auto propid = static_cast<CEPROPID>(GetLE<4>(at));
        const auto size = static_cast<size_t>(GetLE<4>(at + 4));
        at += 8;
        left -= 8;
        // Compared with the bytes left before the view is made, so a huge size is refused without
        // any pointer passing the end. On failure, out keeps the views decoded so far.
        if (size > left)
            return false;
        WORD type = TypeFromPropID(propid);
        size_t width = FixedWidth(type);
        // Later reads take the type's whole width, so an I4 with 2 bytes must stop here or GetLE
        // would run past the value. An odd string length would split a UTF-16 unit.
        if (!KnownType(type) || (width && size != width) || (type == CEVT_LPWSTR && size % 2))
            return false;
        out.push_back({propid, std::span<const uint8_t>(at, size)});
        at += size;
        left -= size;
    }
    return true;
}

bool DecodeProps(std::span<const uint8_t> bytes, StoredProps& out)
{
    std::vector<PropView> views;
    out.clear();
    if (!DecodePropViews(bytes, views))
        return false;
    for (const PropView& view : views)
        out.push_back({view.propid, std::vector<uint8_t>(view.bytes.begin(), view.bytes.end())});
    return true;
}

size_t RecordDataSize(const StoredProps& props)
{
    size_t total = 0;
    // Strings count their terminator: two characters are stored in 4 bytes but count as 6.
    for (const StoredProp& prop : props)
        total += prop.bytes.size() + (TypeFromPropID(prop.propid) == CEVT_LPWSTR ? 2 : 0);
    return total;
}

size_t ExtraBytes(const PropView& prop)
{
    switch (TypeFromPropID(prop.propid)) {
    case CEVT_LPWSTR: return prop.bytes.size() + 2;
    case CEVT_BLOB: return prop.bytes.size();
    default: return 0;
    }
}

void ValueFromProp(const PropView& prop, CEPROPVAL& value, BYTE* extra)
{
    value.propid = prop.propid;
    value.wLenData = 0;
    value.wFlags = 0;
    std::memset(&value.val, 0, sizeof(value.val));
    const uint8_t* p = prop.bytes.data();
    switch (TypeFromPropID(prop.propid)) {
    case CEVT_I2: value.val.iVal = static_cast<SHORT>(GetLE<2>(p)); break;
    case CEVT_UI2: value.val.uiVal = static_cast<USHORT>(GetLE<2>(p)); break;
    case CEVT_I4: value.val.lVal = static_cast<LONG>(GetLE<4>(p)); break;
    case CEVT_UI4: value.val.ulVal = static_cast<ULONG>(GetLE<4>(p)); break;
    case CEVT_BOOL: value.val.boolVal = static_cast<BOOL>(GetLE<4>(p)); break;
    case CEVT_FILETIME: {
        uint64_t ticks = GetLE<8>(p);
        value.val.filetime.dwLowDateTime = static_cast<DWORD>(ticks);
        value.val.filetime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        break;
    }
    case CEVT_R8: {
        uint64_t bits = GetLE<8>(p);
        std::memcpy(&value.val.dblVal, &bits, 8);
        break;
    }
    case CEVT_LPWSTR: {
        // extra is written as WCHARs, so it must be aligned for them. An empty string still needs
        // 2 bytes for its terminator.
        auto* text = reinterpret_cast<WCHAR*>(extra);
        size_t count = prop.bytes.size() / 2;
        for (size_t i = 0; i < count; ++i)
            text[i] = static_cast<WCHAR>(GetLE<2>(p + 2 * i));
        text[count] = 0;
        value.val.lpwstr = text;
        break;
    }
    case CEVT_BLOB:
        // An empty span may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!prop.bytes.empty())
            std::memcpy(extra, p, prop.bytes.size());
        value.val.blob.dwCount = static_cast<DWORD>(prop.bytes.size());
        value.val.blob.lpb = prop.bytes.empty() ? nullptr : extra;
        break;
    }
}

std::optional<KeyValue> KeyFromProp(const StoredProp& prop, DWORD sortFlags)
{
    const uint8_t* p = prop.bytes.data();
    switch (TypeFromPropID(prop.propid)) {
    case CEVT_I2: return static_cast<int64_t>(static_cast<int16_t>(GetLE<2>(p)));
    case CEVT_UI2: return static_cast<int64_t>(GetLE<2>(p));
    case CEVT_I4:
    case CEVT_BOOL: return static_cast<int64_t>(static_cast<int32_t>(GetLE<4>(p)));
    case CEVT_UI4: return static_cast<int64_t>(GetLE<4>(p));
    // Flipping the top bit maps unsigned order onto signed order: 0 becomes the smallest int64_t,
    // and all bits set becomes the largest.
    case CEVT_FILETIME: return static_cast<int64_t>(GetLE<8>(p) ^ 0x8000000000000000ull);
    case CEVT_R8: {
        // IEEE order: negative values reversed, then the sign bit flipped.
        uint64_t bits = GetLE<8>(p);
        // Inverting a negative value makes larger magnitudes sort lower. The flip in the return
        // then gives signed order: -2.0 ends as 0xBFFFFFFFFFFFFFFF, below -1.0 as
        // 0xC00FFFFFFFFFFFFF, while 1.0 keeps its bits 0x3FF0000000000000. -0.0 becomes -1, just
        // under +0.0 at 0.
        bits = (bits & 0x8000000000000000ull) ? ~bits : bits ^ 0x8000000000000000ull;
        return static_cast<int64_t>(bits ^ 0x8000000000000000ull);
    }
    case CEVT_LPWSTR: return StringKey(p, prop.bytes.size() / 2, sortFlags);
    default: return std::nullopt;
    }
}

std::optional<KeyValue> KeyFromValue(const CEPROPVAL& value, DWORD sortFlags)
{
    StoredProp prop;
    if (!PropFromValue(value, prop))
        return std::nullopt;
    return KeyFromProp(prop, sortFlags);
}

const StoredProp* FindProp(const StoredProps& props, CEPROPID propid)
{
    for (const StoredProp& prop : props)
        if (prop.propid == propid)
            return &prop;
    return nullptr;
}
