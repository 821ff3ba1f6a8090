// item/entry/item_entry.cpp: the entries the Today host calls: the item window (ordinal 240) and
// the options (ordinal 241).
#include "item/entry/item_window.h"

#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/reg/registry.h"
#include "device/sys/process.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/program_launch.h"

namespace {

// The window's position argument; the host places and sizes the window.
constexpr int kHostPlaced = 0x1001F;

// FIXME: the device layer reports no system version or platform type yet; this device is a
// Pocket PC on Windows CE 3.0, which is what the item's platform test finds there.
bool IsPocketPcPlatform()
{
    return true;
}

// Starts the settings program named by "TUNE" with "-NOREFRESH" and waits until it ends; does
// nothing when the path is missing or the program cannot be started.
void RunSettingsProgram()
{
    const RegistryText tune = ReadRegistryText(u"Software\\Varnow\\Noonlit\\Path", u"TUNE", 512);
    if (!tune.read)
        return;
    WCHAR args[] = u"-NOREFRESH";
    PROCESS_INFORMATION pi {};
    if (!CreateProcessW(tune.text.c_str(), args, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
        return;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace

extern "C" HWND InitializeCustomItem(TODAYLISTITEM* ptli, HWND hwndParent)
{
    if (!ptli || !ptli->fEnabled)
        return nullptr;
    ItemState& item = Item();
    item.instance = ptli->hinstDLL;
    item.pocketPc = IsPocketPcPlatform();
    UnregisterClassW(kItemClass, item.instance);
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ItemWindowProc;
    wc.hInstance = item.instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kItemClass;
    RegisterClassW(&wc);
    item.refreshPending = 1;
    return CreateWindowExW(0, kItemClass, kItemWindowName, WS_CHILD | WS_VISIBLE, kHostPlaced, kHostPlaced,
                           0, 0, hwndParent, nullptr, item.instance, nullptr);
}

extern "C" BOOL CustomItemOptionsDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_INITDIALOG)
        return static_cast<BOOL>(DefWindowProcW(hdlg, msg, wParam, lParam));
    RunSettingsProgram();
    EndDialog(hdlg, IDOK);                  // whether or not the settings program ran
    return 0;
}
