// weather/skyfetch/today_item_window.cpp: the Today item's window below the desktop window.
#include "weather/skyfetch/today_item_window.h"

#include <string_view>

#include "device/windows.h"
#include "weather/skyfetch/skyfetch_texts.h"

namespace {

// Finds the Today item by its place in the window tree and its text, then sends it the registered
// message. NotifyTodayItem searches anew on each call, so no handle is kept that could go stale.
constexpr int kItemLevel = 3;          // desktop -> view -> Today host -> items
constexpr int kTextChars = 256;

} // namespace

HWND FindTodayItemWindow()
{
    HWND level = FindWindowW(kTodayDesktopClass, nullptr);
    for (int i = 0; i < kItemLevel && level; ++i)
        level = GetWindow(level, GW_CHILD);
    for (HWND hwnd = level; hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        WCHAR text[kTextChars + 1] = {};
        const int length = GetWindowTextW(hwnd, text, kTextChars + 1);
        // A failed or empty read gives an empty text, which is passed over like another item's.
        if (std::u16string_view(text, length > 0 ? length : 0) == kTodayItemText)
            return hwnd;
    }
    return nullptr;
}

bool NotifyTodayItem()
{
    const UINT message = RegisterWindowMessageW(kTodayMessageName);
    HWND item = FindTodayItemWindow();
    if (!message || !item)
        return false;
    SendMessageW(item, message, kWeatherChangedCode, 0);
    return true;
}
