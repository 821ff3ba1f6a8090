// item/weekly_popup.cpp: the weekly weather popup. Its tab control keeps its own procedure for
// everything and draws the selected day's page after each of its paints.
// 1. One popup is open at a time (it is modal on the item's thread); s_open points to its state
//    from WM_INITDIALOG until WM_DESTROY, and is null otherwise.
// 2. Each tab carries a pointer to its day's record, valid while the popup is open.
#include "item/weekly_popup.h"

#include <string>

#include "device/gdi/gdi_api.h"
#include "device/ui/commctrl.h"
#include "device/ui/dialog.h"
#include "device/ui/shell_chrome.h"
#include "device/win/window_api.h"
#include "device/windows.h"
#include "item/entry/today_settings.h"
#include "item/weather_panel.h"

namespace {

constexpr int kNoValue = -1000;
constexpr const char16_t* kWeekdays[7] = {u"일", u"월", u"화", u"수", u"목", u"금", u"토"};

struct WeeklyPopup {
    WeeklyPopupParams params;
    HWND tabs = nullptr;
    WNDPROC tabProc = nullptr;          // the tab control's own procedure
};

WeeklyPopup* s_open = nullptr;

void DrawAt(HDC hdc, const std::u16string& text, int x, int y)
{
    RECT rc {x, y, x, y};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

// "LABEL : %d" + UNIT, or "LABEL : --" for no value.
std::u16string Figure(const char16_t* label, int value, const char16_t* unit)
{
    if (value == kNoValue)
        return WideFormat(u"%s : --", label);
    return WideFormat(u"%s : %d%s", label, value, unit);
}

void PaintPage(HWND tabs, const WeeklyPopup& popup)
{
    HDC hdc = GetDC(tabs);
    if (!hdc)
        return;
    SetBkMode(hdc, TRANSPARENT);
    RECT client {};
    GetClientRect(tabs, &client);
    RECT page {client.left + 3, client.top + 28, client.right - 3, client.bottom - 3};
    FillRect(hdc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int selected = TabCtrl_GetCurSel(tabs);
    TCITEMW item {};
    item.mask = TCIF_PARAM;
    if (selected >= 0 && TabCtrl_GetItem(tabs, selected, &item) && item.lParam) {
        const auto& day = *reinterpret_cast<const EnvWeatherDay*>(item.lParam);
        DrawAt(hdc, WideFormat(u"%d년 %d월 %d일  ", day.nYear, day.nMonth, day.nDay), 5, 30);
        ImageList_Draw(popup.params.images, WeatherImage(day.nType), hdc, 5, 50, ILD_TRANSPARENT);
        const std::u16string_view comment = FieldText(day.szComment);
        if (!comment.empty())
            DrawAt(hdc, std::u16string(comment), 35, 60);
        DrawAt(hdc, Figure(u"최고 온도", day.nTempHigh, u"℃"), 5, 100);
        DrawAt(hdc, Figure(u"최저 온도", day.nTempLow, u"℃"), 5, 130);
        DrawAt(hdc, Figure(u"비,눈 올 확률(오전)", day.nRainAm, u"%"), 5, 160);
        DrawAt(hdc, Figure(u"비,눈 올 확률(오후)", day.nRainPm, u"%"), 5, 190);
    }
    ReleaseDC(tabs, hdc);
}

LRESULT CALLBACK TabPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!s_open || !s_open->tabProc)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    const LRESULT result = CallWindowProcW(s_open->tabProc, hwnd, msg, wParam, lParam);
    if (msg == WM_PAINT)
        PaintPage(hwnd, *s_open);
    return result;
}

void InsertTabs(WeeklyPopup& popup)
{
    for (int i = 0; i < 5; ++i) {
        const EnvWeatherDay& day = popup.params.weather->days[i];
        std::u16string label = WideFormat(u"%d/", day.nDay);
        if (day.nWeekday >= 0 && day.nWeekday <= 6)
            label += kWeekdays[day.nWeekday];
        TCITEMW item {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = label.data();
        item.lParam = reinterpret_cast<LPARAM>(&day);
        SendMessageW(popup.tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    TabCtrl_SetCurSel(popup.tabs, popup.params.column);
}

BOOL OnInitDialog(HWND hdlg, const WeeklyPopupParams* params)
{
    SHINITDLGINFO init {SHIDIM_FLAGS, hdlg, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&init);
    if (!params || !params->weather)
        return TRUE;
    static WeeklyPopup open;
    open = WeeklyPopup {*params, nullptr, nullptr};
    WeeklyPopup* popup = &open;
    s_open = popup;
    popup->tabs = GetDlgItem(hdlg, IDC_WEEKLY_TABS);
    if (!popup->tabs)
        return TRUE;
    popup->tabProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(popup->tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabPageProc)));
    RECT client {};
    GetClientRect(hdlg, &client);
    MoveWindow(popup->tabs, 5, 20, client.right - 10, client.bottom - 25, TRUE);
    InsertTabs(*popup);
    return TRUE;
}

void OnPaint(HWND hdlg)
{
    PAINTSTRUCT ps {};
    HDC hdc = BeginPaint(hdlg, &ps);
    if (hdc && s_open) {
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, 0xFF0000);
        DrawAt(hdc, std::u16string(RegionName(s_open->params.weather->nRegion)) + u" 지역 주간 날씨", 5, 2);
    }
    EndPaint(hdlg, &ps);
}

void OnDestroy()
{
    if (s_open && s_open->tabs && s_open->tabProc)
        SetWindowLongPtrW(s_open->tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_open->tabProc));
    s_open = nullptr;                   // the popup forgets the records
}

} // namespace

INT_PTR CALLBACK WeeklyPopupProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg, reinterpret_cast<const WeeklyPopupParams*>(lParam));
    case WM_PAINT:      OnPaint(hdlg); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hdlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:    OnDestroy(); return TRUE;
    }
    return FALSE;
}

void OpenWeeklyPopup(HWND owner, const EnvWeather& weather, HIMAGELIST images, int column)
{
    const INITCOMMONCONTROLSEX controls {sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);     // the template's tab control
    const WeeklyPopupParams params {&weather, images, column};
    DialogBoxParamW(Item().instance, MAKEINTRESOURCE(IDD_WEEKLY_WEATHER), owner, WeeklyPopupProc,
                    reinterpret_cast<LPARAM>(&params));
}
