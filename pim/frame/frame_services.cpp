// pim/frame/frame_services.cpp: finding the Today item's window.
#include <string_view>

#include "device/win/window_api.h"
#include "pim/frame/library.h"

HWND FindTodayWindow()
{
    HWND hwnd = FindWindowW(u"DesktopExplorerWindow", nullptr);
    for (int level = 0; level < 3 && hwnd; ++level)
        hwnd = GetWindow(hwnd, GW_CHILD);
    for (; hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        WCHAR text[257] = {};
        GetWindowTextW(hwnd, text, 257);   // up to 256 characters are compared
        if (std::u16string_view(text) == u"VARNOWSUN")
            return hwnd;
    }
    return nullptr;
}
