// settings/tunewell/owner_record.h: the owner text taken from the device's owner record, the
// binary value "Owner" of HKCU\ControlPanel\Owner (up to 768 bytes).
//
//   Offset  Field (UTF-16, zero-terminated inside its slot)
//   0       name
//   72      company
//   144     address
//   516     telephone
//   566     e-mail
#pragma once

#include <cstdint>
#include <span>
#include <string>

inline constexpr size_t kOwnerRecordMaxBytes = 768;

// The non-empty fields of RECORD joined by CR LF, in record order; a field runs to its
// terminator, the next field's offset or the record's end, whichever comes first.
std::u16string OwnerTextOfRecord(std::span<const uint8_t> record);
