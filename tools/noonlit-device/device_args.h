// tools/noonlit-device/device_args.h: parsers of the tool's argument texts (times, numbers,
// registry paths and values). They take text and return a value or nullopt; nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/base/wintypes.h"

// "2004-06-04T10:00" or "2004-06-04T10:00:30" (also with a space for the T), as local time.
std::optional<SYSTEMTIME> ParseLocalTime(std::string_view text);
// A signed decimal number, or 0x-prefixed hexadecimal (unsigned).
std::optional<int64_t> ParseNumber(std::string_view text);

struct RegistryPath {
    HKEY root = nullptr;
    std::u16string subKey;   // may be empty: the root itself
};
// "HKLM\Software\X" (also HKEY_LOCAL_MACHINE, HKCU, HKCR, and '/' for '\').
std::optional<RegistryPath> ParseRegistryPath(std::string_view text);

// The bytes of a value of TYPE (REG_SZ, REG_DWORD, REG_BINARY, REG_MULTI_SZ; also sz, dword,
// binary, multi_sz) from its texts: a string (stored with its terminator), a number, hex bytes
// ("00ff10" or "00,ff,10"), or one text per string.
struct RegistryData {
    DWORD type = 0;
    std::vector<uint8_t> bytes;
};
std::optional<RegistryData> ParseRegistryData(std::string_view type, const std::vector<std::string>& texts);
