// item/entry/item_window.cpp: the item window: creation and destruction, painting, the host's
// refresh query, the ten-minute timer step, taps, Pimvale's notices and "MSGVARNOWAPP".
#include "item/entry/item_window.h"

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/layout.h"
#include "item/pim_link.h"
#include "pimvale/frame.h"

namespace {

constexpr int kScheduleKind = static_cast<int>(EnvItemKind::Schedule);
constexpr int kWeatherKind = static_cast<int>(EnvItemKind::Weather);
constexpr int kAlarmKind = static_cast<int>(EnvItemKind::Alarm);

void Repaint(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The item's state the window holds; the library's own before WM_CREATE and after WM_DESTROY.
TodayItem& StateOf(HWND hwnd)
{
    auto* today = reinterpret_cast<TodayItem*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return today ? *today : ItemOfLibrary();
}

// Creation succeeds whatever LoadItem managed: a settings file that can't be opened or a panel
// that fails to load still leaves a window that has its timer and answers the host.
LRESULT OnCreate(HWND hwnd)
{
    TodayItem& today = ItemOfLibrary();
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&today));
    today.item.window = hwnd;
    LoadItem(hwnd);
    SetTimer(hwnd, kItemTimer, kItemTimerMs, nullptr);
    return 0;
}

// Undoes OnCreate but releases no panel, pen or file; that is left to UnloadItem, so a later
// window can load into the same state.
void OnDestroy(HWND hwnd)
{
    KillTimer(hwnd, kItemTimer);
    ItemState& item = StateOf(hwnd).item;
    // A newer window may have put itself in this slot already, so it is cleared only while it
    // still names the window being destroyed.
    if (item.window == hwnd)
        item.window = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);   // the state stays the library's
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps {};
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc)
        PaintItem(hwnd, hdc);
    EndPaint(hwnd, &ps);
}

// On the Pocket PC the parent paints its watermark into the erase DC, and the answer 1 tells
// Windows that the background is done. Otherwise the default procedure fills it with the class
// brush.
LRESULT OnEraseBackground(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!StateOf(hwnd).item.pocketPc)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    TODAYDRAWWATERMARKINFO info {};
    info.hdc = reinterpret_cast<HDC>(wParam);
    GetClientRect(hwnd, &info.rc);
    info.hwnd = hwnd;
    SendMessageW(GetParent(hwnd), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
    return 1;
}

// Only marks a refresh as due and paints nothing. The next host query in OnQueryRefresh finds the
// mark, recomputes the height and invalidates. The mark is set whatever CheckTime answers.
void OnTimer(HWND hwnd, UINT_PTR id)
{
    if (id != kItemTimer)
        return;
    TodayItem& today = StateOf(hwnd);
    TodaySettings& settings = today.settings;
    if (settings.IsShown(kScheduleKind))
        settings.schedule.CheckTime();      // the answer is not used here
    if (settings.IsShown(kWeatherKind))
        settings.weather.RunAutoUpdate();
    today.item.refreshPending = 1;
}

// The answer 1 tells the host that the item has changed, and RECORD then carries the new height. A
// shown schedule adds its own reason when CheckTime reports a change; the timer, Pimvale's notices
// and the application message leave theirs in refreshPending beforehand.
LRESULT OnQueryRefresh(HWND hwnd, TODAYLISTITEM* record)
{
    TodayItem& today = StateOf(hwnd);
    TodaySettings& settings = today.settings;
    ItemState& item = today.item;
    if (settings.IsShown(kScheduleKind)) {
        settings.schedule.CheckBattery();
        if (settings.schedule.CheckTime())
            item.refreshPending = 1;
    }
    if (!item.refreshPending)
        return 0;
    // Cleared before the heights are computed, so a request raised during that work is kept for
    // the next query. Two shown panels of heights 40 and 21 give 41 + 22 = 63.
    item.refreshPending = 0;
    const int height = TotalHeight();
    if (record)
        record->cyp = static_cast<DWORD>(height);
    InvalidatePanel(kScheduleKind, nullptr);
    return 1;
}

// The four option codes change the planner in memory and repaint at the present height, since they
// leave refreshPending alone. A code without a case, kCodeNothing among them, has no effect.
void OnAppMessage(HWND hwnd, WPARAM code, LPARAM value)
{
    TodayItem& today = StateOf(hwnd);
    TodaySettings& settings = today.settings;
    PlannerOptions& planner = settings.schedule.Planner();
    switch (code) {
    case kCodeTwelveHour: planner.bTwelveHour = static_cast<int>(value); Repaint(hwnd); return;
    case kCodePastAppointment: planner.nPastAppointment = static_cast<int>(value); Repaint(hwnd); return;
    case kCodeStrikeOut: planner.bStrikeOut = static_cast<int>(value); Repaint(hwnd); return;
    case kCodePrivateMode: planner.nPrivateMode = static_cast<int>(value); Repaint(hwnd); return;
    // The repaint comes soon, but a changed height reaches the host only with its next refresh
    // query.
    case kCodeRefresh: today.item.refreshPending = 1; Repaint(hwnd); return;
    case kCodeAlarms:
        if (settings.IsShown(kAlarmKind))
            settings.alarm.ReloadAlarms();
        return;
    case kCodeWeather:
        if (settings.IsShown(kWeatherKind))
            settings.weather.ReloadWeather();
        return;
    case kCodeReset:
        if (!settings.IsShown(kScheduleKind))
            return;
        today.item.refreshPending = 1;
        // The link's data is reset only once the schedule panel has loaded; the refresh and the
        // repaint happen either way.
        if (settings.schedule.Loaded())
            Pim().ResetData(1);
        Repaint(hwnd);
        return;
    }
}

} // namespace

LRESULT CALLBACK ItemWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_DESTROY: OnDestroy(hwnd); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_ERASEBKGND: return OnEraseBackground(hwnd, msg, wParam, lParam);
    case WM_TIMER: OnTimer(hwnd, wParam); return 0;
    case WM_LBUTTONDOWN: TapItem(hwnd, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_TODAYCUSTOM_CLEARCACHE: return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
        return OnQueryRefresh(hwnd, reinterpret_cast<TODAYLISTITEM*>(wParam));
    case PVL_MSG_APT_CHANGED:
    case PVL_MSG_TSK_CHANGED:
    case PVL_MSG_ANNI_CHANGED: StateOf(hwnd).item.refreshPending = 1; return 0;
    }
    // The number is given out at run time by RegisterWindowMessageW, so it can't be a case label.
    // It is 0 until LoadItem has registered it, and the second test keeps message 0 (WM_NULL) from
    // matching then.
    if (msg == StateOf(hwnd).item.appMessage && msg != 0) {
        OnAppMessage(hwnd, wParam, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
