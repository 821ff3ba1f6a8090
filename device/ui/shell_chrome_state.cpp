// device/ui/shell_chrome_state.cpp: the table of served windows and the bars' layout.
#include "device/ui/shell_chrome_state.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "device/base/device_folder.h"
#include "device/ui/shell_chrome.h"
#include "device/win/window_api.h"

namespace {

struct Table {
    std::mutex lock;                   // guards order and chrome
    std::vector<HWND> order;
    std::map<HWND, Shell::Chrome> chrome;
};

Table& T()
{
    static Table* table = new Table;   // lives as long as the process
    return *table;
}

// Window handles start again on the next device, so the table empties when the device stops.
void Forget()
{
    Table& t = T();
    std::scoped_lock lock(t.lock);
    t.order.clear();
    t.chrome.clear();
}

} // namespace

namespace Shell {

std::optional<Chrome> ChromeOf(HWND hwnd)
{
    Table& t = T();
    std::scoped_lock lock(t.lock);
    auto found = t.chrome.find(hwnd);
    if (found == t.chrome.end())
        return std::nullopt;
    return found->second;
}

void ChangeChrome(HWND hwnd, const std::function<void(Chrome&)>& change)
{
    static std::once_flag hooked;
    std::call_once(hooked, [] { AddDeviceStopHook(Forget); });
    Table& t = T();
    std::scoped_lock lock(t.lock);
    if (!t.chrome.contains(hwnd))
        t.order.push_back(hwnd);
    change(t.chrome[hwnd]);
}

void ForgetBar(HWND hwnd, HWND bar)
{
    Table& t = T();
    std::scoped_lock lock(t.lock);
    auto found = t.chrome.find(hwnd);
    if (found == t.chrome.end())
        return;
    Chrome& chrome = found->second;
    if (chrome.navBar == bar)
        chrome.navBar = nullptr;
    if (chrome.menuBar == bar)
        chrome.menuBar = nullptr;
    if (!chrome.navBar && !chrome.menuBar) {
        t.chrome.erase(found);
        std::erase(t.order, hwnd);
    }
}

std::vector<HWND> ShellDialogs()
{
    Table& t = T();
    std::scoped_lock lock(t.lock);
    std::vector<HWND> dialogs;
    for (HWND hwnd : t.order)
        if (t.chrome[hwnd].shellDialog)
            dialogs.push_back(hwnd);
    return dialogs;
}

RECT ShellDialogRect(DWORD flags, bool panelUp)
{
    RECT rc {0, kNavBarHeight, kScreenWidth, kScreenHeight};
    if (!(flags & SHIDIF_FULLSCREENNOMENUBAR))
        rc.bottom -= kMenuBarHeight;
    if ((flags & SHIDIF_SIZEDLG) && !(flags & SHIDIF_SIZEDLGFULLSCREEN) && panelUp)
        rc.bottom = std::min<LONG>(rc.bottom, kPanelTop);
    return rc;
}

void RelayoutForPanel(bool panelUp)
{
    for (HWND hdlg : ShellDialogs()) {
        std::optional<Chrome> chrome = ChromeOf(hdlg);
        if (!chrome || !IsWindow(hdlg))
            continue;
        if ((chrome->flags & SHIDIF_SIZEDLG) && !(chrome->flags & SHIDIF_SIZEDLGFULLSCREEN)) {
            RECT rc = ShellDialogRect(chrome->flags, panelUp);
            MoveWindow(hdlg, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        }
        SendMessageW(hdlg, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    }
}

HWND ServedWindowOf(HWND hwnd)
{
    for (HWND w = hwnd; w; w = GetParent(w)) {
        std::optional<Chrome> chrome = ChromeOf(w);
        if ((chrome && chrome->shellDialog) || !(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD))
            return w;
    }
    return nullptr;
}

} // namespace Shell
