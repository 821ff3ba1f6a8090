// weather/skyfetch/update_window.cpp: the progress window's class and procedure.
#include "weather/skyfetch/update_window.h"

#include <memory>

#include "device/windows.h"
#include "weather/skyfetch/skyfetch_texts.h"
#include "weather/skyfetch/today_item_window.h"
#include "weather/skyfetch/weather_update.h"

#ifndef WA_INACTIVE
#define WA_INACTIVE 0
#endif

namespace {

// Ties a window to a WeatherUpdate that the caller owns. WM_CREATE allocates the window's state,
// stores it in GWLP_USERDATA and starts the update; WM_TIMER is handed on to the update, and
// WM_PAINT draws its current status. WM_DESTROY takes the state back, stops the update, tells the
// Today item and ends the message loop. The class must be registered before the window is created,
// and the update must live until the window is gone.
constexpr int kImageSize = 24;
constexpr int kTitleLeft = 40;
constexpr int kTitleBottom = 26;              // also the separator line
constexpr POINT kStatusAt = {10, 36};
// The cancel button: 30 in from the left and the right, from y 60 to 10 above the bottom.
constexpr int kButtonInset = 30;
constexpr int kButtonTop = 60;
constexpr int kButtonBottomGap = 10;

// Belongs to the window (GWLP_USERDATA); the update belongs to the program.
struct ProgressWindow {
    WeatherUpdate* update = nullptr;
    HWND button = nullptr;
    HIMAGELIST image = nullptr;
};

// Null until OnCreate has stored the state and again once OnDestroy has taken it back, so callers
// check the result.
ProgressWindow* StateOf(HWND hwnd)
{
    return reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool OnCreate(HWND hwnd, const CREATESTRUCTW* create)
{
    auto* update = static_cast<WeatherUpdate*>(create->lpCreateParams);
    // WM_CREATE then answers -1, which makes CreateWindowExW give up and return null.
    if (!update)
        return false;
    auto state = std::make_unique<ProgressWindow>();
    state->update = update;
    state->image = ImageList_LoadImage(update->Instance(), kTitleImage, kImageSize, 0,
                                       kTitleImageMask, IMAGE_BITMAP, 0);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // In a client area of 150 x 90 the button starts at (30, 60) and is 150 - 30 - 30 = 90 wide
    // and 90 - 10 - 60 = 20 high.
    const int left = rc.left + kButtonInset;
    const int top = rc.top + kButtonTop;
    // Without the button the window still shows progress and closes by itself.
    state->button = CreateWindowExW(
        0, u"BUTTON", kCancelText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, left, top,
        rc.right - kButtonInset - left, rc.bottom - kButtonBottomGap - top, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelId)), update->Instance(), nullptr);
    // The state must be in place before Start: a failed host lookup there shows a message box,
    // whose own message loop can already deliver paints and timers to this window. From here on
    // OnDestroy frees the state.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
    update->Start(hwnd);
    return true;
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    const ProgressWindow* state = StateOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    PaintUpdateWindow(hdc, rc, state ? state->image : nullptr,
                      state ? state->update->StatusText().c_str() : u"");
    EndPaint(hwnd, &ps);
}

void OnCommand(HWND hwnd, int id)
{
    if (id != IDOK && id != kCancelId)
        return;
    SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // DefWindowProcW answers WM_CLOSE by destroying the window, so OnDestroy has run when this
    // returns and hwnd must not be used afterwards.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
}

void OnTimer(HWND hwnd, UINT_PTR id)
{
    if (ProgressWindow* state = StateOf(hwnd))
        state->update->OnTimer(id);
}

void OnDestroy(HWND hwnd)
{
    std::unique_ptr<ProgressWindow> state(StateOf(hwnd));   // the window gives its state back
    // Messages that still arrive during the teardown below now find no state instead of one about
    // to be freed.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (state) {
        if (state->button)
            DestroyWindow(state->button);
        if (state->image)
            ImageList_Destroy(state->image);
        state->update->Stop();
    }
    // The settings file is closed now, so the Today item can read the new weather.
    (void)NotifyTodayItem();     // no Today item: nobody to tell
    PostQuitMessage(0);
}

LRESULT CALLBACK UpdateWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_PAINT:      OnPaint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;             // the paint fills everything
    case WM_COMMAND:    OnCommand(hwnd, LOWORD(wParam)); return 0;
    case WM_TIMER:      OnTimer(hwnd, wParam); return 0;
    case WM_DESTROY:    OnDestroy(hwnd); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

bool RegisterUpdateWindowClass(HINSTANCE instance)
{
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = UpdateWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kUpdateWindowClass;
    // A class left from an earlier call counts as success, so registering twice in one process
    // works.
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    return RegisterBasicControls();      // the cancel button
}

HWND CreateUpdateWindow(WeatherUpdate& update)
{
    // The pointer reaches OnCreate as lpCreateParams. WM_CREATE is handled inside this call, so
    // the update has already started when the handle is returned.
    return CreateWindowExW(0, kUpdateWindowClass, nullptr, WS_VISIBLE, kUpdateWindowX,
                           kUpdateWindowY, kUpdateWindowWidth, kUpdateWindowHeight, nullptr,
                           nullptr, update.Instance(), &update);
}

void ShowUpdateWindow(HWND hwnd, int nCmdShow)
{
    ShowWindow(hwnd, nCmdShow);
    SetForegroundWindow(hwnd);
    // Paints at once instead of waiting for the message loop, so the first status shows without
    // delay.
    UpdateWindow(hwnd);
}

void PaintUpdateWindow(HDC hdc, const RECT& rc, HIMAGELIST image, const WCHAR* status)
{
    // Rectangle fills with the selected brush and outlines with the pen, which gives background
    // and frame in one call. Stock objects need no deleting.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    if (image)
        ImageList_Draw(image, 0, hdc, 1, 1, ILD_TRANSPARENT);
    // Keeps the text from painting a background box behind its letters.
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    RECT title = {kTitleLeft, rc.top, rc.right, kTitleBottom};
    DrawTextW(hdc, kUpdateTitle, -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    MoveToEx(hdc, rc.left, kTitleBottom, nullptr);
    LineTo(hdc, rc.right, kTitleBottom);
    RECT line = {kStatusAt.x, kStatusAt.y, rc.right, rc.bottom};
    DrawTextW(hdc, status, -1, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    // The device context belongs to the caller, so its mode, pen and brush are put back.
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
}
