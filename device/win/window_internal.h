// device/win/window_internal.h: what the parts of the window manager call in one another.
#pragma once

#include <string_view>

#include "device/win/window_manager.h"

namespace User {

// The device's screen in pixels.
inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;

// This process's live window, or nullptr with ERROR_INVALID_WINDOW_HANDLE as the last error.
Window* FindOrFail(HWND hwnd);

// The window's area in its parent gets repainted (it moved or hid). Top-level windows keep
// their own surfaces, so what lies below one needs no repaint.
void InvalidateUnder(const Window& window);

// Copies TEXT into OUT (capacity COUNT, at least 1), cut and terminated; the characters copied.
int CopyText(std::u16string_view text, LPWSTR out, int count);

// A destroyed window stops being focus, capture, foreground or the stylus target.
void ForgetWindow(HWND hwnd);

// Gives a top-level window a surface of its size (again after a resize); children have none.
void AttachSurface(Window& window);

// Default WM_ERASEBKGND: fills the update area with the class background brush.
bool EraseBackground(HWND hwnd, HDC hdc);
// Default WM_PAINT: an empty paint cycle (erases when asked, validates).
void PaintNothing(HWND hwnd);

// The next window of this thread with an update region that matches the filter, parents
// before their children and top-level windows front to back; nullptr when none.
HWND WindowNeedingPaint(DWORD threadId, const MessageMatch& match);

// Where the stylus last was, in screen coordinates (MSG.pt of queued messages).
POINT LastStylusPoint();

// A context for the window's client area, border and scroll bars (client coordinates); needs Lock().
HDC MakeNonClientDc(Window& window);

// Scroll bars (scroll_bar.cpp). Draws the window's border and its bars of WS_VSCROLL and
// WS_HSCROLL into its surface (after each of its paints).
void PaintNonClient(HWND hwnd);
// Draws a bar with state S in RC.
void DrawScrollBar(HDC hdc, const RECT& rc, bool vertical, const ScrollBarState& s, bool enabled);
// HTVSCROLL or HTHSCROLL when the client point lies on one of the window's bars, else HTNOWHERE.
int ScrollBarAt(const Window& window, POINT client);
// The stylus holds the thumb of one of the window's bars (its moves and lift go to the bar).
bool TracksScrollBar(HWND hwnd);
// WM_NCLBUTTONDOWN, WM_NCMOUSEMOVE and WM_NCLBUTTONUP on a bar (lParam: screen point).
void NonClientStylus(HWND hwnd, UINT msg, WPARAM hit, LPARAM screen);
void ForgetScrollTrack(HWND hwnd);

} // namespace User
