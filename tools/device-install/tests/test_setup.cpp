// install_test_setup: a setup library for the installer's tests. Each hook logs its call and its
// arguments to the device log channel "setup"; the DWORD values of HKLM\Software\InstallTest
// choose the answers: "CancelInit", "UninstallAtExit", "CancelUninstall" (1: that answer).
#include <string>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/winerror.h"
#include "device/platform/ce_setup.h"
#include "device/reg/registry.h"

namespace {

// A setup library whose answers a test can steer and whose calls it can read back. Each hook first
// logs its name and arguments through Log; those that can stop or undo something then ask Choice
// for a registry value, where anything but 0 selects the cancelling or uninstalling answer. The
// log format is compared word for word by the installer's tests, so the two must change together.
DWORD Choice(const char16_t* name)
{
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\InstallTest", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    // If the value is absent, the query leaves value at 0 and the hook gives its normal answer.
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

void Log(const std::string& line)
{
    WriteDeviceLog("setup", line);
}

} // namespace

// C linkage keeps the exported name plain, so that the installer's lookup by "Install_Init" finds
// it; the other hooks need it for the same reason.
extern "C" codeINSTALL_INIT Install_Init(HWND, BOOL fFirstCall, BOOL fPreviouslyInstalled, LPCWSTR pszInstallDir)
{
    Log("Install_Init " + std::to_string(fFirstCall) + " " + std::to_string(fPreviouslyInstalled) + " " +
        WideToUtf8(pszInstallDir));
    return Choice(u"CancelInit") ? codeINSTALL_INIT_CANCEL : codeINSTALL_INIT_CONTINUE;
}

extern "C" codeINSTALL_EXIT Install_Exit(HWND, LPCWSTR pszInstallDir, WORD cFailedDirs, WORD cFailedFiles,
                                         WORD cFailedRegKeys, WORD cFailedRegVals, WORD cFailedShortcuts)
{
    // The counts are logged in parameter order, so a clean run ends in "0 0 0 0 0".
    Log("Install_Exit " + WideToUtf8(pszInstallDir) + " " + std::to_string(cFailedDirs) + " " +
        std::to_string(cFailedFiles) + " " + std::to_string(cFailedRegKeys) + " " + std::to_string(cFailedRegVals) +
        " " + std::to_string(cFailedShortcuts));
    return Choice(u"UninstallAtExit") ? codeINSTALL_EXIT_UNINSTALL : codeINSTALL_EXIT_DONE;
}

extern "C" codeUNINSTALL_INIT Uninstall_Init(HWND, LPCWSTR pszInstallDir)
{
    Log("Uninstall_Init " + WideToUtf8(pszInstallDir));
    return Choice(u"CancelUninstall") ? codeUNINSTALL_INIT_CANCEL : codeUNINSTALL_INIT_CONTINUE;
}

extern "C" codeUNINSTALL_EXIT Uninstall_Exit(HWND)
{
    Log("Uninstall_Exit");
    return codeUNINSTALL_EXIT_DONE;
}
