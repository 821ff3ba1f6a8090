// tools/stand-ins/next_alarms.h: the next alarms as the alarm program Chimewell publishes them,
// under HKCU\Software\Varnow\Chimewell: "NOID1" and "NOID2" (DWORD, 1 when a first / second alarm
// exists) and "NALM" (binary, little-endian):
//   offset 0            4 bytes    number of alarms in the value
//   4                   int32      byte length len1 of the first name
//   8                   len1       first name, UTF-16, no terminator
//   8 + len1            5 x uint16 year, month, day, hour, minute
//   18 + len1           int32      byte length len2 of the second name
//   22 + len1           len2       second name
//   22 + len1 + len2    5 x uint16 year, month, day, hour, minute of the second alarm
#pragma once

#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct NextAlarm {
    std::u16string name;
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The "NALM" bytes of up to two alarms (more are outside the layout).
std::vector<uint8_t> EncodeNextAlarms(const std::vector<NextAlarm>& alarms);

// "-set NAME YYYY-MM-DDTHH:MM [NAME YYYY-MM-DDTHH:MM]" gives the alarms; "-clear" none.
// nullopt for anything else (a date that is not one included).
std::optional<std::vector<NextAlarm>> ParseChimewellCommand(std::u16string_view commandLine);
