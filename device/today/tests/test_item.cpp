// today_test_item: a Today item for the shell's tests. Its window has the class "TESTITEM" and the
// item's name as its text. Its key under the Today items gives it two more values:
//   "TestHeight" (DWORD, default 20): the height it answers;
//   "TestRedraw" (DWORD): when 1, the next refresh query answers TRUE and resets it to 0.
// It logs to the device log channel "testitem": "attach", "init NAME", "query NAME R",
// "clear NAME", "destroy NAME", "detach", "color C" (the text colour the host gave at creation),
// "watermark R" (the host's answer to TODAYM_DRAWWATERMARK), and from its options dialog
// (ordinal 241) "options init NAME shown|not shown" (from the TODAYLISTITEM in lParam: its name,
// whether it has the item's window), "options text TEXT" when OK ends it with text in its edit
// (id 1001, at 8, 70), and "options end ID" when OK or Cancel ends it. Built twice:
// today_test_item has the options template 500, today_test_item_plain (TEST_ITEM_NO_TEMPLATE)
// has none.
#include <string>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/gdi/gdi_api.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/module.h"
#include "device/today/today_item.h"
#include "device/today/today_items.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"

namespace {

void Log(const std::string& line)
{
    WriteDeviceLog("testitem", line);
}

std::string NameOf(HWND hwnd)
{
    WCHAR text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    return WideToUtf8(text);
}

HKEY OpenItemKey(const WCHAR* name)
{
    std::u16string path = std::u16string(kTodayItemsKey) + u"\\" + name;
    HKEY key = nullptr;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS ? key : nullptr;
}

DWORD ReadDword(HKEY key, const char16_t* name, DWORD fallback)
{
    DWORD value = 0, type = 0, size = sizeof value;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return fallback;
    return value;
}

LRESULT OnQuery(HWND hwnd, TODAYLISTITEM* record)
{
    HKEY key = OpenItemKey(record->szName);
    DWORD height = ReadDword(key, u"TestHeight", 20);
    LRESULT redraw = FALSE;
    if (height != record->cyp) {
        record->cyp = height;
        redraw = TRUE;
    } else if (ReadDword(key, u"TestRedraw", 0) == 1) {
        DWORD zero = 0;
        RegSetValueExW(key, u"TestRedraw", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
        redraw = TRUE;
    }
    if (key)
        RegCloseKey(key);
    Log("query " + NameOf(hwnd) + " " + std::to_string(redraw));
    return redraw;
}

LRESULT OnEraseBackground(HWND hwnd, HDC hdc)
{
    TODAYDRAWWATERMARKINFO info {hdc, {}, hwnd};
    GetClientRect(hwnd, &info.rc);
    LRESULT drawn = SendMessageW(GetParent(hwnd), TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
    Log("watermark " + std::to_string(drawn));
    return TRUE;
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    WCHAR text[64] = {};
    int length = GetWindowTextW(hwnd, text, 64);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, static_cast<COLORREF>(SendMessageW(GetParent(hwnd), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0)));
    TextOutW(hdc, 4, 2, text, length);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK TestItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        Log("color " + std::to_string(SendMessageW(GetParent(hwnd), TODAYM_GETCOLOR, TODAYCOLOR_LINE, 0)));
        return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE: return OnQuery(hwnd, reinterpret_cast<TODAYLISTITEM*>(wParam));
    case WM_TODAYCUSTOM_CLEARCACHE:        Log("clear " + NameOf(hwnd)); return 0;
    case WM_DESTROY:                       Log("destroy " + NameOf(hwnd)); return 0;
    case WM_ERASEBKGND:                    return OnEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:                         OnPaint(hwnd); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

constexpr int kOptionsEdit = 1001;

#ifndef TEST_ITEM_NO_TEMPLATE
const DialogItemTemplate kOptionsItems[] = {
    {u"STATIC", u"시험 항목 설정", -1, SS_LEFT, 0, 8, 8, 200, 18},
    {u"BUTTON", u"확인", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 8, 40, 70, 22},
    {u"BUTTON", u"취소", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 90, 40, 70, 22},
    {u"EDIT", u"", kOptionsEdit, ES_LEFT | WS_BORDER | WS_TABSTOP, 0, 8, 70, 200, 20},
};
const DialogTemplate kTemplates[] = {
    {IDD_TODAY_CUSTOM, u"설정", WS_POPUP, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kOptionsItems)},
};
NOONLIT_DIALOG_TEMPLATES(kTemplates)
#endif

} // namespace

extern "C" BOOL CustomItemOptionsDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const TODAYLISTITEM*>(lParam);
        Log("options init " + WideToUtf8(record->szName) + (record->hwndCustom ? " shown" : " not shown"));
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        WCHAR text[64] = {};
        if (LOWORD(wParam) == IDOK && GetDlgItemTextW(hdlg, kOptionsEdit, text, 64) > 0)
            Log("options text " + WideToUtf8(text));
        Log("options end " + std::to_string(LOWORD(wParam)));
        EndDialog(hdlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

extern "C" HWND InitializeCustomItem(TODAYLISTITEM* ptli, HWND hwndParent)
{
    if (!ptli->fEnabled)
        return nullptr;
    Log("init " + WideToUtf8(ptli->szName));
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TestItemProc;
    wc.hInstance = ptli->hinstDLL;
    wc.lpszClassName = u"TESTITEM";
    UnregisterClassW(u"TESTITEM", ptli->hinstDLL);
    RegisterClassW(&wc);                   // still registered while another of its items lives
    return CreateWindowExW(0, u"TESTITEM", ptli->szName, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwndParent,
                           nullptr, ptli->hinstDLL, nullptr);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD fdwReason, LPVOID)
{
    if (fdwReason == DLL_PROCESS_ATTACH)
        Log("attach");
    if (fdwReason == DLL_PROCESS_DETACH)
        Log("detach");
    return TRUE;
}

NOONLIT_ORDINAL_EXPORTS(NOONLIT_ORDINAL(240, InitializeCustomItem), NOONLIT_ORDINAL(241, CustomItemOptionsDlgProc));
