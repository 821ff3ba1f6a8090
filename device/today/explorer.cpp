// explorer: the device program \Windows\explorer.exe, the Today screen. One runs per device; a
// second start leaves at once. Closing the desktop window ends it.
#include "device/sys/winmain.h"
#include "device/today/today_shell.h"
#include "device/win/window_api.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    if (FindWindowW(u"DesktopExplorerWindow", nullptr))
        return 0;
    if (!Today::StartShell(hInstance, Today::OnClose::StopAndQuit))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Today::StopShell();
    return 0;
}
