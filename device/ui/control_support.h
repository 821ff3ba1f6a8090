// device/ui/control_support.h: what the controls share: their state object, notifications to
// the parent, colours asked of the parent, fonts, text copies and the small pieces of drawing
// they have in common.
#pragma once

#include <string>
#include <string_view>

#include "device/base/wintypes.h"
#include "device/ui/commctrl.h"
#include "device/win/window_api.h"

namespace Controls {

inline constexpr int kStateSlot = 0;       // every control class keeps its state object here
inline constexpr int kStateExtra = 8;      // cbWndExtra of those classes
inline constexpr int kRowHeight = 16;      // list, tree and combo rows: a fingertip at 240 px
inline constexpr int kCheckSize = 12;      // check boxes in lists and buttons

DWORD StyleOf(HWND hwnd);
int IdOf(HWND hwnd);
std::u16string TextOf(HWND hwnd);
bool Contains(const RECT& rc, POINT pt);

// WM_COMMAND (id, CODE) to the parent with lParam the control.
void NotifyCommand(HWND hwnd, WORD code);
// WM_NOTIFY to the parent with HDR filled in (hwndFrom, idFrom, CODE); the parent's answer.
LRESULT NotifyParent(HWND hwnd, NMHDR& hdr, UINT code);

// Asks the parent for the control's colours (WM_CTLCOLORSTATIC, ...BTN, ...EDIT, ...LISTBOX):
// the brush to fill with. Without an answer the system colours are set on HDC.
HBRUSH ControlColor(HWND hwnd, HDC hdc, UINT msg);

// Copies TEXT to OUT with room for CCH units (terminated, cut); the units copied, or -1 when OUT
// is null or CCH is below 1.
int CopyText(std::u16string_view text, LPWSTR out, int cch);
// TEXT in full to OUT (no size is given: the caller's buffer must hold it); -1 when OUT is null.
int CopyWhole(std::u16string_view text, LPWSTR out);
std::u16string_view ViewOf(LPCWSTR text);
// Case-insensitive for ASCII and Hangul-neutral: PREFIX begins TEXT.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

// The font a control draws with: the one WM_SETFONT gave it, else the system font.
HGDIOBJ SelectFont(HDC hdc, HFONT font);

void Frame(HDC hdc, const RECT& rc, int color = COLOR_WINDOWFRAME);
// A check box mark (a square, ticked when CHECKED) at its top-left corner X, Y.
void CheckBox(HDC hdc, int x, int y, bool checked);
// The box of a tree item's button, with a minus when OPEN and a plus when not.
void ExpandBox(HDC hdc, int cx, int cy, bool open);
void Triangle(HDC hdc, int cx, int cy, int half, bool down);

// The control's state object of type T (attached at WM_NCCREATE, freed at WM_NCDESTROY).
template<typename T>
T* StateOf(HWND hwnd)
{
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, kStateSlot));
}

template<typename T>
void Attach(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(new T));
}

template<typename T>
void Detach(HWND hwnd)
{
    delete StateOf<T>(hwnd);
    SetWindowLongPtrW(hwnd, kStateSlot, 0);
}

// Registers a global class of the controls with a state slot; true when it is (already) there.
bool RegisterControlClass(const char16_t* name, WNDPROC proc, int extra = kStateExtra, int background = COLOR_WINDOW);

} // namespace Controls

namespace Controls {

// The first row shown after WM_VSCROLL's CODE (THUMB: the thumb's position), kept within
// 0 .. COUNT - PAGE.
int ScrolledTop(int code, int thumb, int top, int page, int count);
// Sets the window's vertical bar for COUNT rows with PAGE shown from TOP.
void SetRowScroll(HWND hwnd, int top, int page, int count);

} // namespace Controls

#include <optional>

namespace Controls {

// The messages every control with a state object answers alike: WM_NCDESTROY frees the state,
// WM_PAINT calls PAINT(hdc) between BeginPaint and EndPaint, WM_ERASEBKGND is left to the paint,
// WM_SETFONT and WM_GETFONT keep STATE.font. Nothing for any other message.
template<typename T, typename Paint>
std::optional<LRESULT> CommonMessage(HWND hwnd, T& state, UINT msg, WPARAM wParam, LPARAM lParam, Paint paint)
{
    switch (msg) {
    case WM_NCDESTROY:
        Detach<T>(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            paint(hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        state.font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    }
    return std::nullopt;
}

} // namespace Controls
