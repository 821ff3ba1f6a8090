// Chimewell: the alarm program stand-in, \Windows\Chimewell.exe. It logs "start: CMDLINE" to the
// channel "chimewell"; with "-set ..." or "-clear" it publishes the next alarms in the registry
// (next_alarms.h) and tells the Today item (the window "VARNOWSUN" on the desktop window's third
// child level) with "MSGVARNOWAPP" code 1089. Other command lines change nothing.
#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/winmain.h"
#include "device/win/window_api.h"
#include "tools/stand-ins/next_alarms.h"

namespace {

constexpr WPARAM kAlarmsChanged = 1089;

bool Publish(const std::vector<NextAlarm>& alarms)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Varnow\\Chimewell", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    DWORD first = alarms.size() >= 1 ? 1 : 0, second = alarms.size() >= 2 ? 1 : 0;
    std::vector<uint8_t> nalm = EncodeNextAlarms(alarms);
    bool ok = RegSetValueExW(key, u"NOID1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&first), 4) == ERROR_SUCCESS &&
              RegSetValueExW(key, u"NOID2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&second), 4) == ERROR_SUCCESS &&
              RegSetValueExW(key, u"NALM", 0, REG_BINARY, nalm.data(), static_cast<DWORD>(nalm.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

HWND TodayItemWindow()
{
    HWND level = FindWindowW(u"DesktopExplorerWindow", nullptr);
    for (int i = 0; i < 3 && level; ++i)
        level = GetWindow(level, GW_CHILD);
    for (HWND w = level; w; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR text[257] = {};
        GetWindowTextW(w, text, 257);
        if (std::u16string_view(text) == u"VARNOWSUN")
            return w;
    }
    return nullptr;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int)
{
    std::u16string line = lpCmdLine ? lpCmdLine : u"";
    WriteDeviceLog("chimewell", "start: " + WideToUtf8(line));
    std::optional<std::vector<NextAlarm>> alarms = ParseChimewellCommand(line);
    if (!alarms)
        return 0;
    if (!Publish(*alarms)) {
        WriteDeviceLog("chimewell", "the next alarms could not be written");
        return 1;
    }
    if (HWND item = TodayItemWindow()) {
        SendMessageW(item, RegisterWindowMessageW(u"MSGVARNOWAPP"), kAlarmsChanged, 0);
        WriteDeviceLog("chimewell", "told the Today item");
    }
    return 0;
}
