// setup/settings_program.cpp: starting the settings program and waiting for it.
#include "setup/settings_program.h"

#include "device/windows.h"

#include <string>

namespace {

constexpr const WCHAR* kPathKey = u"Software\\Varnow\\Noonlit\\Path";
constexpr DWORD kMaxPathBytes = 512;

// The "TUNE" value, terminated whether or not it was stored with its terminator; empty when it
// cannot be read.
std::u16string SettingsProgramPath()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kPathKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    WCHAR path[kMaxPathBytes / sizeof(WCHAR) + 1] = {};
    DWORD type = 0, bytes = kMaxPathBytes;
    LONG rc = RegQueryValueExW(key, u"TUNE", nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return {};
    path[bytes / sizeof(WCHAR)] = 0;
    return path;
}

} // namespace

void RunSettingsProgram()
{
    std::u16string path = SettingsProgramPath();
    if (path.empty())
        return;
    PROCESS_INFORMATION pi {};
    if (!CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
        std::string error = std::to_string(GetLastError());
        std::u16string line = u"Noonsetup: the settings program " + path + u" cannot be started (error " +
                              std::u16string(error.begin(), error.end()) + u")";
        OutputDebugStringW(line.c_str());
        return;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
