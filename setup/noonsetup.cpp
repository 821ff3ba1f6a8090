// setup/noonsetup.cpp: Noonsetup's exports, the hooks the device's package installer calls while
// it installs or removes the Noonlit package. The library keeps no state between calls; every
// hook returns 0 (continue, or done), and its failures are silent.
#include "device/platform/ce_setup.h"
#include "device/platform/kernel_io.h"
#include "device/windows.h"
#include "setup/settings_program.h"
#include "setup/start_menu_shortcut.h"
#include "setup/today_refresh.h"

namespace {

// A soft reset when the user answers Yes.
void OfferSoftReset(HWND parent)
{
    if (MessageBoxW(parent, u"초기화를 위해 소프트 리셋을 권해드립니다. \r\n계속 진행하시겠습니까?", u"설치완료",
                    MB_YESNO) == IDYES)
        KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);   // refused: no reset
}

} // namespace

// Before the files are copied: the running Today item lets go of its library.
extern "C" codeINSTALL_INIT Install_Init(HWND, BOOL, BOOL, LPCWSTR)
{
    ReleaseTodayItem();
    return codeINSTALL_INIT_CONTINUE;
}

// After the files and registry entries: the shortcut, the settings program once (installation
// ends when it does), the Today screen's reload, the reset question.
extern "C" codeINSTALL_EXIT Install_Exit(HWND hwndParent, LPCWSTR pszInstallDir, WORD, WORD, WORD, WORD, WORD)
{
    CreateSettingsShortcut(pszInstallDir);
    RunSettingsProgram();
    RequestTodayRefresh();
    OfferSoftReset(hwndParent);
    return codeINSTALL_EXIT_DONE;
}

// Before removal: the same release as before an installation.
extern "C" codeUNINSTALL_INIT Uninstall_Init(HWND, LPCWSTR)
{
    ReleaseTodayItem();
    return codeUNINSTALL_INIT_CONTINUE;
}

// After removal: the shortcut and its folder.
extern "C" codeUNINSTALL_EXIT Uninstall_Exit(HWND)
{
    RemoveSettingsShortcut();
    return codeUNINSTALL_EXIT_DONE;
}
