// device/ui/controls.cpp: the STATIC, BUTTON and EDIT window classes.
#include "device/ui/controls.h"

#include <mutex>
#include <string>

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"

namespace {

// Three window procedures draw and run the basic controls, keeping their state in the window
// itself: the text with DefWindowProcW, the style bits, and the extra bytes addressed by the slots
// below. Input changes that state, asks for a repaint and reports to the parent through Notify,
// while WM_PAINT only reads the state back. Typed characters go through SetWindowTextW, so typing
// and WM_SETTEXT share one path to the repaint and EN_CHANGE. Slot offsets must stay within the
// extra bytes that RegisterBasicControls asks for: 8 for BUTTON, 4 for EDIT, none for STATIC.
constexpr int kCheckSlot = 0;          // button: BST_* state; edit: text limit (0: the default)
constexpr int kPushedSlot = 4;         // button: the stylus is down on it
constexpr LONG_PTR kDefaultEditLimit = 30000;
constexpr int kBoxSize = 12;           // check box and radio button mark

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

int IdOf(HWND hwnd)
{
    return static_cast<int>(GetWindowLongPtrW(hwnd, GWL_ID));
}

// Sent, not posted: the parent's handler has run when this returns, so callers change their own
// state first. The id goes in the low word and the code in the high word: id 5 with EN_CHANGE
// gives 0x03000005. A control without a parent tells nobody.
void Notify(HWND hwnd, WORD code)
{
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IdOf(hwnd)), code),
                     reinterpret_cast<LPARAM>(hwnd));
}

std::u16string TextOf(HWND hwnd)
{
    // One extra character leaves room for the terminator GetWindowTextW writes; the resize then
    // cuts it off. "abc" takes a buffer of 4 and comes back with size 3.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void PaintText(HDC hdc, HWND hwnd, RECT rc, UINT format)
{
    std::u16string text = TextOf(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

void PaintFrame(HDC hdc, const RECT& rc)
{
    // The null brush makes Rectangle draw the outline only, so whatever was filled before stays.
    // The old pen and brush go back because the caller goes on using the DC.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
}

// ---- STATIC

void PaintStatic(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The low two style bits hold the alignment: 0 left, 1 centre, 2 right; a value of 3 is drawn
    // left.
    DWORD align = StyleOf(hwnd) & 0x3;
    PaintText(hdc, hwnd, rc, DT_WORDBREAK | (align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT));
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            PaintStatic(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_SETTEXT: {
        // The default procedure stores the text, so it must run before the repaint is asked for.
        LRESULT done = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case WM_LBUTTONUP:
        if (StyleOf(hwnd) & SS_NOTIFY)
            Notify(hwnd, STN_CLICKED);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- BUTTON

DWORD KindOf(HWND hwnd)
{
    return StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsRadio(DWORD kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool HasCheck(DWORD kind)
{
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
           IsRadio(kind);
}

void SetCheck(HWND hwnd, LONG_PTR state)
{
    // An unchanged state costs no repaint. The parent is not told here; only Click does that.
    if (GetWindowLongPtrW(hwnd, kCheckSlot) == state)
        return;
    SetWindowLongPtrW(hwnd, kCheckSlot, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The automatic radio buttons of HWND's group, other than HWND, lose their check.
void UncheckGroup(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    HWND start = hwnd;
    // Walks back to the sibling that opens the group: the nearest one with WS_GROUP, HWND itself
    // included, or the very first sibling when none has it.
    for (HWND w = hwnd; w && !(StyleOf(w) & WS_GROUP);) {
        w = GetWindow(w, GW_HWNDPREV);
        if (w)
            start = w;
    }
    // Walks forward to the next WS_GROUP. With siblings A (WS_GROUP), B, C, D (WS_GROUP) and a
    // click on C, the start is A, then A and B are unchecked, C is skipped and D ends the walk.
    for (HWND w = start; w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != start && (StyleOf(w) & WS_GROUP))
            break;
        if (w != hwnd && GetParent(w) == parent && KindOf(w) == BS_AUTORADIOBUTTON)
            SetCheck(w, BST_UNCHECKED);
    }
}

void Click(HWND hwnd)
{
    // Only the automatic kinds change their own check; for the others the parent has to send
    // BM_SETCHECK in answer to BN_CLICKED. The three-state kind goes 0, 1, 2 and back to 0. The
    // notification comes last so that a parent asking BM_GETCHECK in its handler sees the new
    // state.
    DWORD kind = KindOf(hwnd);
    LONG_PTR state = GetWindowLongPtrW(hwnd, kCheckSlot);
    if (kind == BS_AUTOCHECKBOX)
        SetCheck(hwnd, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (kind == BS_AUTO3STATE)
        SetCheck(hwnd, (state + 1) % 3);
    else if (kind == BS_AUTORADIOBUTTON) {
        SetCheck(hwnd, BST_CHECKED);
        UncheckGroup(hwnd);
    }
    Notify(hwnd, BN_CLICKED);
}

void PaintButton(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD kind = KindOf(hwnd);
    if (kind == BS_GROUPBOX) {
        // The frame starts 6 below the top so that its upper edge runs within the 14 high caption
        // row.
        PaintFrame(hdc, RECT {rc.left, rc.top + 6, rc.right, rc.bottom});
        PaintText(hdc, hwnd, RECT {rc.left + 6, rc.top, rc.right, rc.top + 14}, DT_LEFT | DT_SINGLELINE);
        return;
    }
    if (!HasCheck(kind)) {
        bool pushed = GetWindowLongPtrW(hwnd, kPushedSlot) != 0;
        FillRect(hdc, &rc, GetSysColorBrush(pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        PaintFrame(hdc, rc);
        if (kind == BS_DEFPUSHBUTTON)
            PaintFrame(hdc, RECT {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1});
        PaintText(hdc, hwnd, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // The client area starts at 0, so rc.bottom is its height. At height 20 the box runs from 4 to
    // 16, the mark inside it is 6 by 6, and the label starts at x = 16.
    int top = (rc.bottom - kBoxSize) / 2;
    RECT box {rc.left, top, rc.left + kBoxSize, top + kBoxSize};
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    if (IsRadio(kind))
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
    else
        Rectangle(hdc, box.left, box.top, box.right, box.bottom);
    LONG_PTR state = GetWindowLongPtrW(hwnd, kCheckSlot);
    if (state != BST_UNCHECKED) {
        // The white brush returned here is dropped on purpose: oldBrush still holds the DC's own
        // brush for the restore below.
        SelectObject(hdc, GetStockObject(state == BST_CHECKED ? BLACK_BRUSH : GRAY_BRUSH));
        Rectangle(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    PaintText(hdc, hwnd, RECT {box.right + 4, rc.top, rc.right, rc.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT OnButtonStylus(HWND hwnd, UINT msg, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN) {
        // Capture brings the stylus-up here even when it happens outside the button; without it
        // the button could stay drawn as pushed.
        SetCapture(hwnd);
        SetWindowLongPtrW(hwnd, kPushedSlot, 1);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    // The pushed state is read before it is cleared, because an up without a down on this button
    // must not click.
    bool wasDown = GetWindowLongPtrW(hwnd, kPushedSlot) != 0;
    SetWindowLongPtrW(hwnd, kPushedSlot, 0);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Under capture the point can lie left of or above the button, so the coordinates are signed.
    // Right and bottom edges are outside: a button 50 wide takes x from 0 to 49. Click stays last,
    // since the parent's handler may run a modal dialog or destroy the button.
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    if (wasDown && x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom)
        Click(hwnd);
    return 0;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            PaintButton(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case BM_GETCHECK:    return HasCheck(KindOf(hwnd)) ? GetWindowLongPtrW(hwnd, kCheckSlot) : BST_UNCHECKED;
    // Sets this button alone: the rest of a radio group keeps its checks and the parent gets no
    // BN_CLICKED.
    case BM_SETCHECK:    if (HasCheck(KindOf(hwnd))) SetCheck(hwnd, static_cast<LONG_PTR>(wParam) % 3); return 0;
    // The check takes the values 0 to 2 and BST_PUSHED is 4, so the two combine without overlap:
    // checked and pushed gives 5.
    case BM_GETSTATE:    return GetWindowLongPtrW(hwnd, kCheckSlot) | (GetWindowLongPtrW(hwnd, kPushedSlot) ? BST_PUSHED : 0);
    case BM_SETSTATE:    SetWindowLongPtrW(hwnd, kPushedSlot, wParam ? 1 : 0); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case BM_CLICK:       if (IsWindowEnabled(hwnd)) Click(hwnd); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:   return OnButtonStylus(hwnd, msg, lParam);
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- EDIT

size_t LimitOf(HWND hwnd)
{
    // Extra bytes start as zero, so an edit that never got EM_LIMITTEXT has the default limit.
    LONG_PTR limit = GetWindowLongPtrW(hwnd, kCheckSlot);
    return static_cast<size_t>(limit > 0 ? limit : kDefaultEditLimit);
}

void OnEditChar(HWND hwnd, WPARAM wParam)
{
    DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY)
        return;
    // Builds the whole new text and sets it again; EditProc's WM_SETTEXT then repaints and
    // notifies. The read-only style and the limit hold for typing only, not for text set by the
    // program.
    auto c = static_cast<char16_t>(wParam);
    std::u16string text = TextOf(hwnd);
    if (c == u'\b') {
        if (text.empty())
            return;
        text.pop_back();
    } else if (c == u'\r') {
        if (!(style & ES_MULTILINE))
            return;
        // A line break counts as two characters: with a limit of 10 and 9 characters present,
        // Enter would make 11 and is refused whole.
        text += u"\r\n";
    } else if (c < 0x20 || ((style & ES_NUMBER) && (c < u'0' || c > u'9'))) {
        return;
    } else {
        text += c;
    }
    if (text.size() > LimitOf(hwnd))
        return;
    SetWindowTextW(hwnd, text.c_str());
}

void PaintEdit(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    PaintFrame(hdc, rc);
    RECT inside {rc.left + 2, rc.top + 1, rc.right - 2, rc.bottom - 1};
    DWORD style = StyleOf(hwnd);
    if (style & ES_PASSWORD) {
        // One star per character: the real text is read only for its length and is not drawn.
        std::u16string stars(TextOf(hwnd).size(), u'*');
        SetBkMode(hdc, TRANSPARENT);
        DrawTextW(hdc, stars.c_str(), static_cast<int>(stars.size()), &inside, DT_LEFT | DT_SINGLELINE);
        return;
    }
    PaintText(hdc, hwnd, inside, (style & ES_MULTILINE) ? DT_LEFT | DT_WORDBREAK : DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            PaintEdit(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // Comes after the text is stored, so the parent reads the new one. It is sent even when
        // the text is the same, and a parent that sets this edit's text from its EN_CHANGE handler
        // is called again.
        Notify(hwnd, EN_CHANGE);
        return done;
    }
    case WM_CHAR:        OnEditChar(hwnd, wParam); return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_SETFOCUS:    Notify(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:   Notify(hwnd, EN_KILLFOCUS); return 0;
    case EM_LIMITTEXT:   SetWindowLongPtrW(hwnd, kCheckSlot, static_cast<LONG_PTR>(wParam)); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(LimitOf(hwnd));
    case EM_SETSEL:      return 0;     // no selection is kept: text is always added at the end
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Register(const char16_t* name, WNDPROC proc, int extra)
{
    WNDCLASSW wc {};
    // CS_HREDRAW and CS_VREDRAW repaint the whole control on a size change, which centred text and
    // frames need.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = name;
    WNDCLASSW existing {};
    // Looks the name up first because registering the same class twice fails; this is what makes a
    // repeated call succeed.
    return GetClassInfoW(nullptr, name, &existing) || RegisterClassW(&wc) != 0;
}

} // namespace

bool RegisterBasicControls()
{
    // The lock keeps lookup and registration together: two threads could otherwise both miss the
    // class, and the slower one would report failure. After a partial failure, the next call finds
    // the classes already made and goes on with the rest.
    static std::mutex lock;
    std::scoped_lock guard(lock);
    return Register(u"STATIC", StaticProc, 0) && Register(u"BUTTON", ButtonProc, 8) &&
           Register(u"EDIT", EditProc, 4);
}
