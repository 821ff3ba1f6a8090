// setup/tests/setup_test_support.h: registry values, device files and log lines for the tests of
// the installer hooks.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/reg/registry.h"

namespace setuptest {

inline constexpr const char16_t* kTodayItemKey = u"Software\\Microsoft\\Today\\Items\\Noonlit";
inline constexpr const char16_t* kPathKey = u"Software\\Varnow\\Noonlit\\Path";
inline constexpr const char16_t* kShortcutFolder = u"\\Windows\\Start Menu\\Programs\\Varnow";
inline constexpr const char16_t* kShortcut = u"\\Windows\\Start Menu\\Programs\\Varnow\\투데이 환경설정.lnk";
inline constexpr const char16_t* kTunewell = u"\\Program Files\\Noonlit\\Tunewell.exe";

// BYTES of a value as stored (no terminator added); empty when the key or the value is missing.
inline std::string ValueBytes(HKEY root, const char16_t* key, const char16_t* name, DWORD* type = nullptr)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {};
    std::string data(1024, '\0');
    DWORD size = static_cast<DWORD>(data.size());
    LONG rc = RegQueryValueExW(h, name, nullptr, type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? data.substr(0, size) : std::string();
}

inline bool KeyExists(HKEY root, const char16_t* key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// A string value, stored with its terminator unless BARE.
inline void SetString(HKEY root, const char16_t* key, const char16_t* name, const std::u16string& text,
                      bool bare = false)
{
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    DWORD bytes = static_cast<DWORD>((text.size() + (bare ? 0 : 1)) * sizeof(char16_t));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes));
    RegCloseKey(h);
}

inline void SetDword(const char16_t* key, const char16_t* name, DWORD value)
{
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr));
    RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(h);
}

inline bool DeviceFileExists(const std::u16string& path)
{
    return ResolveDevicePath(path).exists;
}

inline std::string DeviceFileBytes(const std::u16string& path)
{
    std::ifstream in(ResolveDevicePath(path).host, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of a log channel that hold WORD, each from WORD on (without the time and pid).
inline std::vector<std::string> LogLines(const char* channel, const std::string& word = "")
{
    std::vector<std::string> lines;
    std::istringstream log(ReadDeviceLog(channel));
    for (std::string line; std::getline(log, line);) {
        size_t at = word.empty() ? line.find("] ") : line.find(word);
        if (at != std::string::npos)
            lines.push_back(line.substr(word.empty() ? at + 2 : at));
    }
    return lines;
}

} // namespace setuptest
