// item/alarm_records.h: the next alarms as the alarm program Chimewell publishes them in its
// registry value "NALM", and their decoding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/base/wintypes.h"

inline constexpr int kAlarmNameMaxChars = 291;
inline constexpr DWORD kNextAlarmsMaxBytes = 1024;

struct AlarmRecord {
    std::u16string name;                // at most kAlarmNameMaxChars
    uint16_t nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0;
};

// "NALM" (little-endian):
//   offset            size        field
//   0                 4           number of alarms (its low byte counts)
//   4                 int32       byte length len1 of the first name
//   8                 len1        first name, UTF-16, no terminator
//   8 + len1          5 x uint16  year, month, day, hour, minute of the first alarm
//   18 + len1         int32       byte length len2 of the second name (its low byte counts)
//   22 + len1         len2        second name
//   22 + len1 + len2  5 x uint16  year, month, day, hour, minute of the second alarm
// The first record, and the second when WANTSECOND and the value counts exactly 2. Parsing stays
// inside BYTES: a name or date reaching past them ends it, keeping the records complete by then.
std::vector<AlarmRecord> DecodeNextAlarms(std::span<const uint8_t> bytes, bool wantSecond);
