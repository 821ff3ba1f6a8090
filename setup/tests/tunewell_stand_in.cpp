// setup_test_tunewell: the settings program as the installer tests start it. It logs to the device
// log channel "tunewell" "start PATH [COMMANDLINE]" (its device path and command line) and "end".
// With the DWORD "Hold" of HKLM\Software\SetupTest at 1 it logs "waiting" after its start and
// ends only once "Go" there is 1 (or after ten seconds), so a test sees who waits for it.
#include <chrono>
#include <thread>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/module.h"
#include "device/sys/winmain.h"

namespace {

DWORD Choice(const char16_t* name)
{
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\SetupTest", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int)
{
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    WriteDeviceLog("tunewell", "start " + WideToUtf8(path) + " [" + WideToUtf8(lpCmdLine ? lpCmdLine : u"") + "]");
    if (Choice(u"Hold")) {
        WriteDeviceLog("tunewell", "waiting");
        for (int i = 0; i < 1000 && !Choice(u"Go"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WriteDeviceLog("tunewell", "end");
    return 0;
}
