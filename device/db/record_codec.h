// device/db/record_codec.h: a record's properties as store.db keeps them, and the sort keys made
// from them.
// Stored record (one blob, properties in the order they joined the record):
//   offset  size  meaning (repeated per property)
//   0       4     property id, little-endian
//   4       4     n, the value's byte count
//   8       n     the value: integers little-endian in their type's width (I2/UI2 2, I4/UI4/BOOL 4,
//                 FILETIME and R8 8); strings UTF-16LE without the terminator; blobs as given
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "device/db/object_store.h"

struct StoredProp {
    CEPROPID propid;
    std::vector<uint8_t> bytes;
};
using StoredProps = std::vector<StoredProp>;
// A property inside a stored record's bytes, for reads that copy nothing.
struct PropView {
    CEPROPID propid;
    std::span<const uint8_t> bytes;
};

// True for the value types a property may have.
bool IsKnownType(WORD type);
// A caller's value as stored bytes. Fails (ERROR_INVALID_PARAMETER for the caller) on an unknown
// type, a NULL string, a blob without bytes, or data over CEDB_MAXPROPDATASIZE.
[[nodiscard]] bool PropFromValue(const CEPROPVAL& value, StoredProp& out);

std::vector<uint8_t> EncodeProps(const StoredProps& props);
// False for bytes that are not a stored record (cut short, a length past the end).
[[nodiscard]] bool DecodeProps(std::span<const uint8_t> bytes, StoredProps& out);
// The same over the bytes themselves; the views live as long as BYTES.
[[nodiscard]] bool DecodePropViews(std::span<const uint8_t> bytes, std::vector<PropView>& out);
// Bytes a record takes against CEDB_MAXRECORDSIZE: the sum of its values.
size_t RecordDataSize(const StoredProps& props);

// Space a read needs for one value beyond its CEPROPVAL (strings with their terminator).
size_t ExtraBytes(const PropView& prop);
// Fills value from prop, copying strings and blobs to extra (which has ExtraBytes(prop) bytes).
void ValueFromProp(const PropView& prop, CEPROPVAL& value, BYTE* extra);

// A sort key as a column value, so SQLite's own comparison is the sort order's: integers as
// integers; FILETIMEs and R8 as integers whose signed order is the value's order; strings as
// big-endian UTF-16 bytes (letters upper-cased for a case-insensitive order).
using KeyValue = std::variant<int64_t, std::vector<uint8_t>>;
// The key of a value of the sort property's type; nullopt for types that cannot be sort keys.
std::optional<KeyValue> KeyFromProp(const StoredProp& prop, DWORD sortFlags);
std::optional<KeyValue> KeyFromValue(const CEPROPVAL& value, DWORD sortFlags);
const StoredProp* FindProp(const StoredProps& props, CEPROPID propid);
