// weather/skyfetch/push_button.cpp: Skyfetch's own push button, for a system without one.
#include "weather/skyfetch/push_button.h"

#include "device/windows.h"

namespace {

// GWLP_USERDATA: 1 while the stylus went down on the button and has not come up.
bool IsPressed(HWND hwnd)
{
    return GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0;
}

// The redraw is requested here, so the button's look follows its state without the callers having
// to ask.
void SetPressed(HWND hwnd, bool pressed)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, pressed ? 1 : 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void PaintButton(HDC hdc, const RECT& rc, const WCHAR* caption, bool pressed)
{
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(pressed ? GRAY_BRUSH : WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    RECT text = rc;
    DrawTextW(hdc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(hdc, oldMode);
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    WCHAR caption[64] = {};
    // The count includes the terminating zero, so a caption is cut after 63 characters.
    GetWindowTextW(hwnd, caption, 64);
    PaintButton(hdc, rc, caption, IsPressed(hwnd));
    EndPaint(hwnd, &ps);
}

void OnStylusUp(HWND hwnd, int x, int y)
{
    // The state is read before SetPressed clears it; an up without a down on this button must not
    // count as a tap.
    const bool wasPressed = IsPressed(hwnd);
    ReleaseCapture();
    SetPressed(hwnd, false);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The right and bottom edges lie outside: a button 60 wide takes x from 0 to 59.
    if (!wasPressed || x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom)
        return;
    const int id = GetWindowLongW(hwnd, GWL_ID);
    // This comes last because the parent may destroy the button while handling the command.
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK PushButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:       OnPaint(hwnd); return 0;
    case WM_ERASEBKGND:  return 1;     // the paint fills everything
    // The capture brings the up message here even when the stylus has left the button, so the
    // pressed state cannot stick.
    case WM_LBUTTONDOWN: SetCapture(hwnd); SetPressed(hwnd, true); return 0;
    case WM_LBUTTONUP:
        // The casts keep the sign: 5 pixels left of the button arrives as 65531 and must become -5
        // to fail the bounds check.
        OnStylusUp(hwnd, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

bool EnsureButtonClass(HINSTANCE instance)
{
    WNDCLASSW existing {};
    // A class registered by an earlier call is found here too, so repeated calls succeed.
    if (GetClassInfoW(instance, kButtonClass, &existing))
        return true;
    WNDCLASSW wc {};
    wc.lpfnWndProc = PushButtonProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kButtonClass;
    return RegisterClassW(&wc) != 0;
}
