// setup/today_refresh.cpp: the placeholder library value and the Today screen's reload request.
#include "setup/today_refresh.h"

#include "device/windows.h"

namespace {

constexpr const WCHAR* kTodayItemKey = u"Software\\Microsoft\\Today\\Items\\Noonlit";
// The five characters, stored without a terminator.
constexpr WCHAR kPlaceholder[] = {u'D', u'u', u'm', u'm', u'y'};

constexpr WPARAM kTodayReload = 0xF2;

} // namespace

void RequestTodayRefresh()
{
    if (HWND desktop = GetDesktopWindow())
        SendMessageW(desktop, WM_WININICHANGE, kTodayReload, 0);
}

void ReleaseTodayItem()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    // A failed write leaves the item loaded; the installer then meets the file in use, as it
    // would without this library.
    RegSetValueExW(key, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(kPlaceholder), sizeof kPlaceholder);
    RegCloseKey(key);
    RequestTodayRefresh();
}
