// device/ui/input_panel.cpp: the input panel (SIP): a small keyboard above the menu bar whose
// keys type into the window with the focus; SipGetInfo, SipShowIM, SHSipPreference.
#include <mutex>
#include <string_view>

#include "device/base/api_edge.h"
#include "device/base/device_folder.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_constants.h"
#include "device/ui/shell_chrome.h"
#include "device/ui/shell_chrome_state.h"
#include "device/win/window_api.h"

namespace {

// Draws a keyboard in a popup window and posts the character of a tapped key as WM_CHAR to the
// focused window. SipShowIM, SHSipPreference and NoteEditFocus decide whether the panel should be
// up, and act through RaisePanel and LowerPanel, which create or destroy the window, lay the shell
// out again and repaint the menu bars. The shared state is one handle, s_panel. Its lock is not
// held while the window is created, shown or destroyed, because PanelProc takes it on WM_DESTROY.
constexpr const char16_t* kPanelClass = u"SipWndClass";
constexpr int kKeyWidth = 20;
constexpr int kKeyHeight = 16;
constexpr char16_t kEnter = u'\r';
constexpr char16_t kBackspace = u'\b';

// The keys, row by row; each character one key 20 pixels wide. The last row is the space bar.
constexpr std::u16string_view kRows[] = {
    u"1234567890-=",
    u"qwertyuiop[]",
    u"asdfghjkl;'\r",
    u"zxcvbnm,./\b\b",
};

std::mutex s_panelLock;                            // guards s_panel
HWND s_panel = nullptr;

// Window handles start again on the next device, so the panel is forgotten when it stops.
void ForgetPanel()
{
    std::scoped_lock lock(s_panelLock);
    s_panel = nullptr;
}

// The live panel or null. The stop hook is added once, on first use, and a handle whose window has
// gone reads as null, so callers can take the result as the up or down state.
HWND Panel()
{
    static std::once_flag hooked;
    std::call_once(hooked, [] { AddDeviceStopHook(ForgetPanel); });
    std::scoped_lock lock(s_panelLock);
    return s_panel && IsWindow(s_panel) ? s_panel : nullptr;
}

// The character of the key at (X, Y) of the panel; 0 for none.
char16_t KeyAt(int x, int y)
{
    // Points outside the panel are refused first, so the divisions below never see negative
    // numbers. For example, (45, 20) gives row 20 / 16 = 1 and key 45 / 20 = 2, the letter e.
    if (x < 0 || y < 0 || x >= Shell::kScreenWidth || y >= Shell::kPanelHeight)
        return 0;
    size_t row = static_cast<size_t>(y / kKeyHeight);
    // Everything below the four rows counts as space over the full width, wider than the bar drawn
    // from x 40 to 200.
    if (row >= std::size(kRows))
        return u' ';
    size_t key = static_cast<size_t>(x / kKeyWidth);
    return key < kRows[row].size() ? kRows[row][key] : 0;
}

void PaintKey(HDC hdc, const RECT& rc, std::u16string_view label)
{
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    RECT text = rc;
    DrawTextW(hdc, label.data(), static_cast<int>(label.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintPanel(HDC hdc)
{
    RECT all {0, 0, Shell::kScreenWidth, Shell::kPanelHeight};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // The stock pen and brush give Rectangle its outline and fill; the old objects are put back at
    // the end, since the DC belongs to the caller.
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    for (size_t row = 0; row < std::size(kRows); ++row) {
        for (size_t key = 0; key < kRows[row].size(); ++key) {
            char16_t c = kRows[row][key];
            int left = static_cast<int>(key) * kKeyWidth, top = static_cast<int>(row) * kKeyHeight;
            // Two backspaces side by side are drawn as one double key, here from x 200 to 240, and
            // the second is skipped; KeyAt still finds the same character in both halves.
            if (c == kBackspace && key + 1 < kRows[row].size() && kRows[row][key + 1] == kBackspace) {
                PaintKey(hdc, RECT {left, top, left + 2 * kKeyWidth, top + kKeyHeight}, u"←");
                ++key;
                continue;
            }
            std::u16string_view label = c == kEnter ? u"Ent" : std::u16string_view(&kRows[row][key], 1);
            PaintKey(hdc, RECT {left, top, left + kKeyWidth, top + kKeyHeight}, label);
        }
    }
    int top = static_cast<int>(std::size(kRows)) * kKeyHeight;
    PaintKey(hdc, RECT {2 * kKeyWidth, top, 10 * kKeyWidth, Shell::kPanelHeight}, u"");
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
}

void OnTap(int x, int y)
{
    char16_t c = KeyAt(x, y);
    if (!c)
        return;
    // The panel is shown without activation, so the focus is still in the window being typed into;
    // with no focus the tap is dropped.
    if (HWND focus = GetFocus())
        PostMessageW(focus, WM_CHAR, c, 1);
}

LRESULT CALLBACK PanelProc(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(panel, &ps)) {
            PaintPanel(hdc);
            EndPaint(panel, &ps);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        OnTap(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_DESTROY: {
        std::scoped_lock lock(s_panelLock);
        // Only the current panel clears the handle, so the end of an older window cannot forget a
        // newer one.
        if (s_panel == panel)
            s_panel = nullptr;
        return 0;
    }
    }
    return DefWindowProcW(panel, msg, wParam, lParam);
}

bool RegisterPanelClass()
{
    // Classes go with the device, so each use checks.
    WNDCLASSW wc {};
    if (GetClassInfoW(nullptr, kPanelClass, &wc))
        return true;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = kPanelClass;
    return RegisterClassW(&wc) != 0;
}

void RepaintMenuBars()
{
    for (HWND hdlg : Shell::ShellDialogs())
        if (HWND bar = MenuBarOf(hdlg))
            InvalidateRect(bar, nullptr, TRUE);
}

// Raises the panel; its owner is the window it serves now, so it goes with that window.
bool RaisePanel(HWND served)
{
    // A panel already up is kept as it is, with the owner it was created with.
    if (Panel())
        return true;
    if (!RegisterPanelClass())
        return false;
    HWND panel = CreateWindowExW(WS_EX_TOPMOST, kPanelClass, u"", WS_POPUP, 0, Shell::kPanelTop,
                                 Shell::kScreenWidth, Shell::kPanelHeight, served, nullptr, nullptr, nullptr);
    if (!panel)
        return false;
    {
        // The handle is stored before the relayout, so Panel() already reports the panel as up by
        // then; the inner scope releases the lock first because std::mutex is not recursive.
        std::scoped_lock lock(s_panelLock);
        s_panel = panel;
    }
    ShowWindow(panel, SW_SHOWNOACTIVATE);
    Shell::RelayoutForPanel(true);
    RepaintMenuBars();
    return true;
}

void LowerPanel()
{
    HWND panel = Panel();
    if (!panel)
        return;
    // DestroyWindow runs PanelProc's WM_DESTROY before it returns, so s_panel is already null when
    // the shell is laid out again.
    DestroyWindow(panel);
    Shell::RelayoutForPanel(false);
    RepaintMenuBars();
}

bool IsEdit(HWND hwnd)
{
    WCHAR cls[16] = {};
    return hwnd && GetClassNameW(hwnd, cls, 16) > 0 && lstrcmpiW(cls, u"EDIT") == 0;
}

} // namespace

BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo)
try {
    if (!pSipInfo || pSipInfo->cbSize < sizeof(SIPINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool up = Panel() != nullptr;
    pSipInfo->fdwFlags = SIPF_DOCKED | (up ? SIPF_ON : 0);
    pSipInfo->rcSipRect = RECT {0, Shell::kPanelTop, Shell::kScreenWidth, Shell::kPanelTop + Shell::kPanelHeight};
    pSipInfo->rcVisibleDesktop = RECT {0, Shell::kNavBarHeight, Shell::kScreenWidth,
                                       up ? Shell::kPanelTop : Shell::kScreenHeight - Shell::kMenuBarHeight};
    pSipInfo->dwImDataSize = 0;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI SipShowIM(DWORD dwFlag)
try {
    if (!(dwFlag & SIPF_ON)) {
        LowerPanel();
        return TRUE;
    }
    HWND focus = GetFocus();
    HWND served = focus ? Shell::ServedWindowOf(focus) : GetActiveWindow();
    return RaisePanel(served) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE st)
try {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    HWND focus = GetFocus();
    // The window counts as focused when it holds the focus itself, contains the focused child, or
    // is the window served for it. Otherwise SIP_UP and SIP_DOWN succeed without effect, while
    // SIP_FORCEDOWN lowers the panel regardless.
    bool hasFocus = focus && (focus == hwnd || IsChild(hwnd, focus) || Shell::ServedWindowOf(focus) == hwnd);
    switch (st) {
    case SIP_UP:
    case SIP_INPUTDIALOG:
        return hasFocus ? (RaisePanel(Shell::ServedWindowOf(hwnd)) ? TRUE : FALSE) : TRUE;
    case SIP_DOWN:
        if (hasFocus)
            LowerPanel();
        return TRUE;
    case SIP_FORCEDOWN:
        LowerPanel();
        return TRUE;
    case SIP_UNCHANGED:
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HWND InputPanelWindow()
{
    return Panel();
}

void NoteEditFocus(HWND edit, bool gained)
{
    if (!IsShellDialog(edit))
        return;
    if (gained) {
        RaisePanel(Shell::ServedWindowOf(edit));
        return;
    }
    // When the focus has moved to another edit the panel stays, sparing a relayout down and up
    // again; no focus, or focus in another class, lowers it.
    if (!IsEdit(GetFocus()))
        LowerPanel();
}
