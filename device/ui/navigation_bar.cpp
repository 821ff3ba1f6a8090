// device/ui/navigation_bar.cpp: SHInitDialog and the navigation bar at the top of the screen:
// the Start flag, the served window's caption and, for a done button, "ok".
#include <mutex>
#include <string>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/ui/message_box.h"
#include "device/ui/shell_chrome.h"
#include "device/ui/shell_chrome_state.h"
#include "device/win/window_api.h"

namespace {

constexpr const char16_t* kNavBarClass = u"NoonlitNavBar";
constexpr COLORREF kBarColour = RGB(0x00, 0x33, 0x99);
constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);
constexpr RECT kDoneButton {212, 4, 236, 22};   // "ok", in the bar's client coordinates
constexpr int kCaptionLeft = 26;

// The window the bar serves, kept on the bar (its owner may be gone when the bar is destroyed).
HWND ServedBy(HWND bar)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrW(bar, GWLP_USERDATA));
}

bool HasDoneButton(HWND bar)
{
    std::optional<Shell::Chrome> chrome = Shell::ChromeOf(ServedBy(bar));
    return chrome && (chrome->flags & SHIDIF_DONEBUTTON);
}

void PaintStartFlag(HDC hdc)
{
    const COLORREF colours[4] = {RGB(0xF0, 0x40, 0x20), RGB(0x40, 0xC0, 0x40), RGB(0x30, 0x70, 0xF0),
                                 RGB(0xF8, 0xD0, 0x20)};
    for (int i = 0; i < 4; ++i) {
        RECT quarter {5 + (i % 2) * 8, 5 + (i / 2) * 8, 12 + (i % 2) * 8, 12 + (i / 2) * 8};
        HBRUSH brush = CreateSolidBrush(colours[i]);
        FillRect(hdc, &quarter, brush);
        DeleteObject(brush);
    }
}

void PaintDoneButton(HDC hdc)
{
    HBRUSH white = CreateSolidBrush(kTextColour);
    HGDIOBJ oldBrush = SelectObject(hdc, white);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
    Rectangle(hdc, kDoneButton.left, kDoneButton.top, kDoneButton.right, kDoneButton.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(white);
    RECT text = kDoneButton;
    SetTextColor(hdc, kBarColour);
    DrawTextW(hdc, u"ok", 2, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintNavBar(HWND bar, HDC hdc)
{
    RECT rc;
    GetClientRect(bar, &rc);
    HBRUSH back = CreateSolidBrush(kBarColour);
    FillRect(hdc, &rc, back);
    DeleteObject(back);
    PaintStartFlag(hdc);
    WCHAR caption[128] = {};
    GetWindowTextW(ServedBy(bar), caption, 128);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kTextColour);
    RECT text {kCaptionLeft, 0, HasDoneButton(bar) ? kDoneButton.left - 4 : rc.right - 4, rc.bottom};
    DrawTextW(hdc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (HasDoneButton(bar))
        PaintDoneButton(hdc);
}

void OnTap(HWND bar, int x, int y)
{
    if (!HasDoneButton(bar) || x < kDoneButton.left || x >= kDoneButton.right || y < 0 || y >= Shell::kNavBarHeight)
        return;
    PostMessageW(ServedBy(bar), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

LRESULT CALLBACK NavBarProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(bar, &ps)) {
            PaintNavBar(bar, hdc);
            EndPaint(bar, &ps);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        OnTap(bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_DESTROY:
        Shell::ForgetBar(ServedBy(bar), bar);
        return 0;
    }
    return DefWindowProcW(bar, msg, wParam, lParam);
}

bool RegisterNavBarClass()
{
    // Classes go with the device, so each use checks.
    WNDCLASSW wc {};
    if (GetClassInfoW(nullptr, kNavBarClass, &wc))
        return true;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = NavBarProc;
    wc.lpszClassName = kNavBarClass;
    return RegisterClassW(&wc) != 0;
}

} // namespace

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi)
try {
    if (!pshidi || !(pshidi->dwMask & SHIDIM_FLAGS) || !IsWindow(pshidi->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!RegisterNavBarClass()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    HWND hdlg = pshidi->hDlg;
    DWORD flags = pshidi->dwFlags;
    std::optional<Shell::Chrome> old = Shell::ChromeOf(hdlg);
    HWND bar = old && IsWindow(old->navBar) && ServedBy(old->navBar) == hdlg ? old->navBar : nullptr;
    if (!bar) {
        bar = CreateWindowExW(WS_EX_TOPMOST, kNavBarClass, u"", WS_POPUP, 0, 0, Shell::kScreenWidth,
                              Shell::kNavBarHeight, hdlg, nullptr, nullptr, nullptr);
        if (!bar)
            return FALSE;
        SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hdlg));
    }
    Shell::ChangeChrome(hdlg, [&](Shell::Chrome& chrome) {
        chrome.shellDialog = true;
        chrome.flags = flags;
        chrome.navBar = bar;
    });
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        RECT rc = Shell::ShellDialogRect(flags, InputPanelWindow() != nullptr);
        MoveWindow(hdlg, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    if (flags & SHIDIF_EMPTYMENU) {
        SHMENUBARINFO mbi {sizeof mbi, hdlg, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr, 0};
        SHCreateMenuBar(&mbi);             // a dialog without its bar still works
    }
    if (flags & SHIDIF_SIPDOWN)
        SipShowIM(SIPF_OFF);
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

bool IsShellDialog(HWND hwnd)
{
    std::optional<Shell::Chrome> chrome = Shell::ChromeOf(Shell::ServedWindowOf(hwnd));
    return chrome && chrome->shellDialog;
}

HWND NavigationBarOf(HWND hwnd)
{
    std::optional<Shell::Chrome> chrome = Shell::ChromeOf(hwnd);
    return chrome ? chrome->navBar : nullptr;
}
