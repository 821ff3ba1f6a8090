// device/ui/button_bar.cpp: the button bar window procedure shared by menu bars and command bars.
#include "device/ui/button_bar.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_constants.h"
#include "device/ui/shell_chrome.h"
#include "device/ui/shell_chrome_state.h"
#include "device/win/window_api.h"

namespace {

// Draws a row of buttons and turns stylus taps on them into WM_COMMAND messages. ButtonBarProc
// attaches a BarState to the window at WM_CREATE; the TB_ messages and the Shell functions change
// that state and invalidate the window, and WM_PAINT draws from it. Button positions are not
// stored: painting and hit testing both call Layout, so they agree. A tap is split in two, with
// OnStylusDown noting the button and OnStylusUp sending the command to the window CommandTarget
// finds. OnNcDestroy frees the state with its images.
constexpr int kButtonWidth = 24;
constexpr int kSeparatorWidth = 6;
constexpr int kTextPadding = 12;
constexpr COLORREF kImageMask = RGB(0xC0, 0xC0, 0xC0);   // toolbar bitmaps' background

struct Button {
    int image = 0;
    int command = 0;
    BYTE state = 0;
    BYTE style = 0;
    DWORD_PTR data = 0;
    std::u16string text;
};

// Owned by the window through GWLP_USERDATA, and itself the owner of the image list. PRESSED is an
// index into BUTTONS or -1, and a stylus press sets either it or sipPressed, not both.
struct BarState {
    std::vector<Button> buttons;
    HIMAGELIST images = nullptr;
    bool sipButton = false;
    std::optional<COLORREF> background;
    int pressed = -1;                                     // the button under the stylus
    bool sipPressed = false;
    HWND served = nullptr;                                // a menu bar's owner
};

// Null before WM_CREATE and after WM_NCDESTROY. The message handlers below use the result
// unchecked, because ButtonBarProc has tested it before it calls them; the Shell functions test it
// through IsButtonBar.
BarState* StateOf(HWND bar)
{
    return reinterpret_cast<BarState*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
}

bool IsMenuBar(HWND bar)
{
    WCHAR cls[32] = {};
    GetClassNameW(bar, cls, 32);
    return std::u16string_view(cls) == Shell::kMenuBarClass;
}

// The window a bar's commands go to (rule 3 of shell_chrome.h).
HWND CommandTarget(HWND bar)
{
    if (IsMenuBar(bar))
        return StateOf(bar)->served;
    // A command bar placed inside a menu bar passes its commands on to the window that menu bar
    // serves; with any other parent, the parent itself gets them.
    HWND parent = GetParent(bar);
    return parent && IsMenuBar(parent) && StateOf(parent) ? StateOf(parent)->served : parent;
}

// A text decides the width even when the button also has an image: a text 30 pixels wide makes a
// 42 pixel button, which leaves 6 on each side once PaintButton centres it.
int WidthOf(HDC hdc, const Button& button)
{
    if (button.style & TBSTYLE_SEP)
        return kSeparatorWidth;
    if (button.text.empty())
        return kButtonWidth;
    SIZE size {};
    GetTextExtentPoint32W(hdc, button.text.c_str(), static_cast<int>(button.text.size()), &size);
    return size.cx + kTextPadding;
}

// The rectangles of the buttons, left to right, in the bar's client coordinates.
std::vector<RECT> Layout(HWND bar, const BarState& state)
{
    HDC hdc = GetDC(bar);
    RECT client;
    GetClientRect(bar, &client);
    std::vector<RECT> rects;
    int x = 0;
    for (const Button& button : state.buttons) {
        // A hidden button keeps an entry of zero width, so rectangles and buttons share their
        // indexes and no tap can hit it. An image button, a hidden one and a separator give 0 to
        // 24, 24 to 24 and 24 to 30.
        int w = (button.state & TBSTATE_HIDDEN) ? 0 : WidthOf(hdc, button);
        rects.push_back(RECT {x, 0, x + w, client.bottom});
        x += w;
    }
    ReleaseDC(bar, hdc);
    return rects;
}

RECT SipButtonRect(HWND bar)
{
    RECT client;
    GetClientRect(bar, &client);
    return RECT {client.right - kButtonWidth, 0, client.right, client.bottom};
}

// UP swaps the colours to white keys on a black box, which shows that the input panel is open.
void PaintKeyboardMark(HDC hdc, const RECT& rc, bool up)
{
    int left = rc.left + 4, top = rc.top + 8;
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(up ? BLACK_BRUSH : WHITE_BRUSH));
    Rectangle(hdc, left, top, left + 16, top + 10);
    SelectObject(hdc, GetStockObject(up ? WHITE_PEN : BLACK_PEN));
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 4; ++key) {
            // LineTo leaves out its end point, so each key is 2 pixels wide with 1 pixel between
            // keys: they start 2, 5, 8 and 11 pixels from the box's left edge.
            int kx = left + 2 + key * 3, ky = top + 2 + row * 3;
            MoveToEx(hdc, kx, ky, nullptr);
            LineTo(hdc, kx + 2, ky);
        }
    MoveToEx(hdc, left + 4, top + 8, nullptr);
    LineTo(hdc, left + 12, top + 8);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
}

// A separator is a line and nothing else, whatever its state. On other buttons a text takes the
// place of the image, and the grey of a pressed or checked button goes down first so that either
// is drawn over it.
void PaintButton(HDC hdc, const BarState& state, const Button& button, const RECT& rc, bool pressed)
{
    if (button.style & TBSTYLE_SEP) {
        HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
        MoveToEx(hdc, rc.left + kSeparatorWidth / 2, rc.top + 4, nullptr);
        LineTo(hdc, rc.left + kSeparatorWidth / 2, rc.bottom - 4);
        SelectObject(hdc, old);
        return;
    }
    if (pressed || (button.state & TBSTATE_CHECKED))
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    bool enabled = (button.state & TBSTATE_ENABLED) != 0;
    if (!button.text.empty()) {
        RECT text = rc;
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        DrawTextW(hdc, button.text.c_str(), static_cast<int>(button.text.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    int cx = 16, cy = 16;
    if (state.images)
        ImageList_GetIconSize(state.images, &cx, &cy);
    // Centres the image by the list's own size: 16 pixels in a button 24 wide leave 4 on either
    // side.
    int x = rc.left + (rc.right - rc.left - cx) / 2, y = rc.top + (rc.bottom - rc.top - cy) / 2;
    if (state.images)
        ImageList_Draw(state.images, button.image, hdc, x, y, ILD_TRANSPARENT);
}

void PaintBar(HWND bar, HDC hdc)
{
    const BarState& state = *StateOf(bar);
    RECT client;
    GetClientRect(bar, &client);
    HBRUSH back = CreateSolidBrush(state.background.value_or(GetSysColor(COLOR_BTNFACE)));
    FillRect(hdc, &client, back);
    DeleteObject(back);
    if (IsMenuBar(bar)) {
        HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
        MoveToEx(hdc, 0, 0, nullptr);
        LineTo(hdc, client.right, 0);
        SelectObject(hdc, old);
    }
    std::vector<RECT> rects = Layout(bar, state);
    for (size_t i = 0; i < state.buttons.size(); ++i)
        if (!(state.buttons[i].state & TBSTATE_HIDDEN))
            PaintButton(hdc, state, state.buttons[i], rects[i], state.pressed == static_cast<int>(i));
    // Drawn last, so the mark covers buttons that reach the right end; OnStylusDown gives it the
    // same precedence.
    if (state.sipButton)
        PaintKeyboardMark(hdc, SipButtonRect(bar), InputPanelWindow() != nullptr);
}

// The right and bottom edges count as outside, so neighbouring buttons cannot both claim a point
// and an empty rectangle contains none.
bool Inside(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

int ButtonAt(HWND bar, const BarState& state, int x, int y)
{
    std::vector<RECT> rects = Layout(bar, state);
    for (size_t i = 0; i < rects.size(); ++i)
        if (Inside(rects[i], x, y))
            return static_cast<int>(i);
    return -1;
}

// Only notes what was pressed; nothing is sent until the stylus is lifted. Separators and disabled
// buttons are found by ButtonAt too, and are turned into -1 here.
void OnStylusDown(HWND bar, int x, int y)
{
    BarState& state = *StateOf(bar);
    state.sipPressed = state.sipButton && Inside(SipButtonRect(bar), x, y);
    int hit = state.sipPressed ? -1 : ButtonAt(bar, state, x, y);
    bool usable = hit >= 0 && !(state.buttons[hit].style & TBSTYLE_SEP) && (state.buttons[hit].state & TBSTATE_ENABLED);
    state.pressed = usable ? hit : -1;
    InvalidateRect(bar, nullptr, FALSE);
}

// The press is copied and cleared before anything else runs, so the bar is already back at rest
// when the input panel or the command's target acts.
void OnStylusUp(HWND bar, int x, int y)
{
    BarState& state = *StateOf(bar);
    int pressed = state.pressed;
    bool sip = state.sipPressed && Inside(SipButtonRect(bar), x, y);
    state.pressed = -1;
    state.sipPressed = false;
    InvalidateRect(bar, nullptr, FALSE);
    if (sip) {
        SipShowIM(InputPanelWindow() ? SIPF_OFF : SIPF_ON);
        return;
    }
    // Lifting the stylus away from the button it went down on drops the tap.
    if (pressed < 0 || ButtonAt(bar, state, x, y) != pressed)
        return;
    Button& button = state.buttons[pressed];
    // Toggled before WM_COMMAND goes out, so a target that sends TB_ISBUTTONCHECKED while handling
    // it gets the new state.
    if (button.style & TBSTYLE_CHECK)
        button.state ^= TBSTATE_CHECKED;
    // The send stays the last step: the target may delete buttons or destroy the bar while it
    // handles the command, which would leave STATE and BUTTON dangling.
    if (HWND target = CommandTarget(bar))
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button.command), 0),
                     reinterpret_cast<LPARAM>(bar));
}

// Separators are passed over, so a command number that one of them carries does not hide a real
// button. When several buttons share a command, the first is the one found.
int IndexOfCommand(const BarState& state, int command)
{
    for (size_t i = 0; i < state.buttons.size(); ++i)
        if (!(state.buttons[i].style & TBSTYLE_SEP) && state.buttons[i].command == command)
            return static_cast<int>(i);
    return -1;
}

// Texts are copied into the bar, so the caller's array and strings need not outlive the call. A
// null array is accepted only with a count of 0.
BOOL AddButtons(HWND bar, UINT count, const TBBUTTON* buttons)
{
    if (!buttons && count)
        return FALSE;
    BarState& state = *StateOf(bar);
    for (UINT i = 0; i < count; ++i) {
        const TBBUTTON& b = buttons[i];
        Button button {b.iBitmap, b.idCommand, b.fsState, b.fsStyle, b.dwData, {}};
        // iString above 0xFFFF is a text; smaller values index a string table we do not keep.
        if (b.iString > 0xFFFF)
            button.text = reinterpret_cast<const char16_t*>(b.iString);
        state.buttons.push_back(std::move(button));
    }
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

// The text pointer handed out leads into the bar's own string, so it holds only while the button
// list stays unchanged. A button without a text gives -1.
BOOL GetButton(HWND bar, WPARAM index, TBBUTTON* out)
{
    const BarState& state = *StateOf(bar);
    if (!out || index >= state.buttons.size())
        return FALSE;
    const Button& b = state.buttons[index];
    *out = TBBUTTON {b.image, b.command, b.state, b.style, {0, 0}, b.data,
                     b.text.empty() ? -1 : reinterpret_cast<INT_PTR>(b.text.c_str())};
    return TRUE;
}

// TB_ENABLEBUTTON and TB_CHECKBUTTON: sets or clears FLAG on the button with COMMAND.
BOOL SetButtonFlag(HWND bar, int command, BYTE flag, bool on)
{
    BarState& state = *StateOf(bar);
    int index = IndexOfCommand(state, command);
    if (index < 0)
        return FALSE;
    BYTE& bits = state.buttons[index].state;
    // Only FLAG changes: with TBSTATE_ENABLED (4) already set, turning TBSTATE_CHECKED (1) on
    // gives 5, and turning it off again gives 4.
    bits = on ? static_cast<BYTE>(bits | flag) : static_cast<BYTE>(bits & ~flag);
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

BOOL ButtonHasFlag(HWND bar, int command, BYTE flag)
{
    const BarState& state = *StateOf(bar);
    int index = IndexOfCommand(state, command);
    return index >= 0 && (state.buttons[index].state & flag) ? TRUE : FALSE;
}

// INDEX is a position, not a command; the buttons after it move down by one, so positions fetched
// earlier must be looked up again.
BOOL DeleteButton(HWND bar, WPARAM index)
{
    BarState& state = *StateOf(bar);
    if (index >= state.buttons.size())
        return FALSE;
    state.buttons.erase(state.buttons.begin() + static_cast<ptrdiff_t>(index));
    InvalidateRect(bar, nullptr, TRUE);
    return TRUE;
}

void PaintWindow(HWND bar)
{
    PAINTSTRUCT ps;
    if (HDC hdc = BeginPaint(bar, &ps)) {
        PaintBar(bar, hdc);
        EndPaint(bar, &ps);
    }
}

// Clearing GWLP_USERDATA makes ButtonBarProc treat later messages as a plain window's, while the
// local pointer keeps the state alive until the images are destroyed and the served window's
// record of this bar is dropped.
void OnNcDestroy(HWND bar)
{
    std::unique_ptr<BarState> state(StateOf(bar));
    SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
    if (state && state->images)
        ImageList_Destroy(state->images);
    if (state && state->served)
        Shell::ForgetBar(state->served, bar);
}

// The message carries no image size, so 16 x 16 is assumed. The result is the index of the first
// new image, or -1.
int AddBitmapMessage(HWND bar, WPARAM count, LPARAM lParam)
{
    const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
    if (!add)
        return -1;
    return Shell::AddBarImages(bar, add->hInst, static_cast<int>(add->nID), static_cast<int>(count), 16, 16);
}

LRESULT CALLBACK ButtonBarProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        auto* state = new BarState;
        state->served = IsMenuBar(bar) ? GetWindow(bar, GW_OWNER) : nullptr;
        SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return 0;
    }
    // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!StateOf(bar))
        return DefWindowProcW(bar, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:           PaintWindow(bar); return 0;
    case WM_LBUTTONDOWN:     OnStylusDown(bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONUP:       OnStylusUp(bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_NCDESTROY:       OnNcDestroy(bar); return 0;
    case TB_ADDBUTTONS:      return AddButtons(bar, static_cast<UINT>(wParam), reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_ADDBITMAP:       return AddBitmapMessage(bar, wParam, lParam);
    case TB_BUTTONCOUNT:     return static_cast<LRESULT>(StateOf(bar)->buttons.size());
    case TB_GETBUTTON:       return GetButton(bar, wParam, reinterpret_cast<TBBUTTON*>(lParam));
    case TB_DELETEBUTTON:    return DeleteButton(bar, wParam);
    case TB_COMMANDTOINDEX:  return IndexOfCommand(*StateOf(bar), static_cast<int>(wParam));
    case TB_ENABLEBUTTON:    return SetButtonFlag(bar, static_cast<int>(wParam), TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON:     return SetButtonFlag(bar, static_cast<int>(wParam), TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED: return ButtonHasFlag(bar, static_cast<int>(wParam), TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return ButtonHasFlag(bar, static_cast<int>(wParam), TBSTATE_CHECKED);
    }
    return DefWindowProcW(bar, msg, wParam, lParam);
}

} // namespace

namespace Shell {

// A class that is already registered counts as success, so calling this again is harmless; the
// first failure ends the loop.
bool RegisterButtonBarClasses()
{
    // Classes go with the device, so each use checks.
    for (const char16_t* name : {kMenuBarClass, kCommandBarClass}) {
        WNDCLASSW wc {};
        if (GetClassInfoW(nullptr, name, &wc))
            continue;
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = ButtonBarProc;
        wc.lpszClassName = name;
        if (!RegisterClassW(&wc))
            return false;
    }
    return true;
}

// The class name is tested before the state, because another class may keep something quite
// different in its GWLP_USERDATA.
bool IsButtonBar(HWND hwnd)
{
    WCHAR cls[32] = {};
    if (!GetClassNameW(hwnd, cls, 32))
        return false;
    std::u16string_view name(cls);
    return (name == kMenuBarClass || name == kCommandBarClass) && StateOf(hwnd);
}

int AddBarImages(HWND bar, HINSTANCE instance, int id, int count, int cx, int cy)
{
    if (!IsButtonBar(bar) || count < 0 || cx <= 0 || cy <= 0)
        return -1;
    BarState& state = *StateOf(bar);
    // The first call fixes the image size for the whole list; CX and CY of later calls are checked
    // but do not change it. COUNT is only the initial room, and the list grows by 4.
    if (!state.images)
        state.images = ImageList_Create(cx, cy, ILC_MASK | ILC_COLOR32, count, 4);
    HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCE(id));
    if (!state.images || !bitmap) {
        if (bitmap)
            DeleteObject(bitmap);
        return -1;
    }
    // Pixels in the mask colour become transparent. The image list keeps its own copy, so the
    // bitmap can be deleted right away.
    int first = ImageList_AddMasked(state.images, bitmap, kImageMask);
    DeleteObject(bitmap);
    InvalidateRect(bar, nullptr, TRUE);
    return first;
}

void SetMenuBarLook(HWND bar, bool sipButton, std::optional<COLORREF> background)
{
    if (!IsButtonBar(bar))
        return;
    StateOf(bar)->sipButton = sipButton;
    StateOf(bar)->background = background;
    InvalidateRect(bar, nullptr, TRUE);
}

} // namespace Shell
