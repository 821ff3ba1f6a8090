// device/ui/controls.cpp: the STATIC and BUTTON window classes, and the registration of the
// dialog controls.
// Statics show text, an icon (SS_ICON) or a bitmap (SS_BITMAP): the template's text names the
// module resource ("#101" or a name), STM_SETICON and STM_SETIMAGE replace it. Statics, check
// boxes, radio buttons and group boxes ask the parent WM_CTLCOLORSTATIC for their colours,
// push buttons WM_CTLCOLORBTN. A BS_OWNERDRAW button is drawn by its parent (WM_DRAWITEM).
#include "device/ui/controls.h"

#include <mutex>
#include <string>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/ui/list_box.h"
#include "device/win/scroll_bar.h"
#include "device/win/window_api.h"

namespace Controls {
bool RegisterEditClass();
bool RegisterComboBoxClass();
} // namespace Controls

using namespace Controls;

namespace {

constexpr int kCheckSlot = 0;          // button: BST_* state
constexpr int kPushedSlot = 4;         // button: the stylus is down on it
constexpr int kFontSlot = 8;           // WM_SETFONT's font
constexpr int kImageSlot = 0;          // static: its icon or bitmap
constexpr int kImageTypeSlot = 4;      // static: IMAGE_ICON or IMAGE_BITMAP
constexpr int kExtra = 12;

HFONT FontOf(HWND hwnd)
{
    return reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kFontSlot));
}

void PaintText(HDC hdc, HWND hwnd, RECT rc, UINT format)
{
    std::u16string text = TextOf(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old = SelectFont(hdc, FontOf(hwnd));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    SelectObject(hdc, old);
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

LRESULT OnFont(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_GETFONT)
        return GetWindowLongPtrW(hwnd, kFontSlot);
    SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
    if (lParam)
        InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// ---- STATIC

DWORD StaticKind(HWND hwnd)
{
    return StyleOf(hwnd) & SS_TYPEMASK;
}

SIZE ImageSize(HANDLE image, UINT type)
{
    BITMAP bm {};
    HBITMAP bitmap = static_cast<HBITMAP>(image);
    ICONINFO info {};
    if (type == IMAGE_ICON && GetIconInfo(static_cast<HICON>(image), &info))
        bitmap = info.hbmColor ? info.hbmColor : info.hbmMask;
    if (bitmap && GetObjectW(bitmap, sizeof bm, &bm))
        return SIZE {bm.bmWidth, type == IMAGE_ICON && !info.hbmColor ? bm.bmHeight / 2 : bm.bmHeight};
    return SIZE {type == IMAGE_ICON ? GetSystemMetrics(SM_CXICON) : 0, type == IMAGE_ICON ? GetSystemMetrics(SM_CYICON) : 0};
}

// Replaces the static's image; the old one.
HANDLE SetImage(HWND hwnd, UINT type, HANDLE image)
{
    auto old = reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, kImageSlot));
    SetWindowLongPtrW(hwnd, kImageSlot, reinterpret_cast<LONG_PTR>(image));
    SetWindowLongPtrW(hwnd, kImageTypeSlot, static_cast<LONG_PTR>(type));
    if (image && !(StyleOf(hwnd) & SS_CENTERIMAGE)) {
        SIZE size = ImageSize(image, type);
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void LoadTemplateImage(HWND hwnd)
{
    DWORD kind = StaticKind(hwnd);
    std::u16string name = TextOf(hwnd);
    if ((kind != SS_ICON && kind != SS_BITMAP) || name.empty())
        return;
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWL_HINSTANCE));
    LPCWSTR resource = name.c_str();
    if (name[0] == u'#') {
        int id = 0;
        for (size_t i = 1; i < name.size() && name[i] >= u'0' && name[i] <= u'9'; ++i)
            id = id * 10 + (name[i] - u'0');
        resource = MAKEINTRESOURCE(id);
    }
    if (kind == SS_ICON) {
        if (HICON icon = LoadIconW(instance, resource))
            SetImage(hwnd, IMAGE_ICON, icon);
    } else if (HBITMAP bitmap = LoadBitmapW(instance, resource)) {
        SetImage(hwnd, IMAGE_BITMAP, bitmap);
    }
}

void PaintImage(HWND hwnd, HDC hdc, const RECT& rc)
{
    auto image = reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, kImageSlot));
    if (!image)
        return;
    auto type = static_cast<UINT>(GetWindowLongPtrW(hwnd, kImageTypeSlot));
    SIZE size = ImageSize(image, type);
    int x = rc.left, y = rc.top;
    if (StyleOf(hwnd) & SS_CENTERIMAGE) {
        x = (rc.right - size.cx) / 2;
        y = (rc.bottom - size.cy) / 2;
    }
    if (type == IMAGE_ICON) {
        DrawIconEx(hdc, x, y, static_cast<HICON>(image), size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, image);
    BitBlt(hdc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void PaintStatic(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD kind = StaticKind(hwnd);
    if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
        FillRect(hdc, &rc, GetSysColorBrush(kind == SS_BLACKRECT ? COLOR_WINDOWFRAME : kind == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW));
        return;
    }
    HBRUSH back = ControlColor(hwnd, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &rc, back);
    if (kind == SS_ICON || kind == SS_BITMAP) {
        PaintImage(hwnd, hdc, rc);
        return;
    }
    if (kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME) {
        Frame(hdc, rc, kind == SS_BLACKFRAME ? COLOR_WINDOWFRAME : kind == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW);
        return;
    }
    UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    format |= kind == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
    if (StyleOf(hwnd) & SS_CENTERIMAGE)
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    if (StyleOf(hwnd) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    PaintText(hdc, hwnd, rc, format);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        LoadTemplateImage(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            PaintStatic(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
    case WM_GETFONT:
        return OnFont(hwnd, msg, wParam, lParam);
    case STM_SETICON:
        return StaticKind(hwnd) == SS_ICON
                   ? reinterpret_cast<LRESULT>(SetImage(hwnd, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam))) : 0;
    case STM_GETICON:
        return StaticKind(hwnd) == SS_ICON ? GetWindowLongPtrW(hwnd, kImageSlot) : 0;
    case STM_SETIMAGE:
        if ((wParam == IMAGE_ICON && StaticKind(hwnd) != SS_ICON) || (wParam == IMAGE_BITMAP && StaticKind(hwnd) != SS_BITMAP) ||
            (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP))
            return 0;
        return reinterpret_cast<LRESULT>(SetImage(hwnd, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
        return static_cast<WPARAM>(GetWindowLongPtrW(hwnd, kImageTypeSlot)) == wParam ? GetWindowLongPtrW(hwnd, kImageSlot) : 0;
    case WM_LBUTTONUP:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_CLICKED);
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
    NotifyCommand(hwnd, BN_CLICKED);
}

void OwnerDraw(HWND hwnd, HDC hdc)
{
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(IdOf(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (GetWindowLongPtrW(hwnd, kPushedSlot) ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    GetClientRect(hwnd, &dis.rcItem);
    HGDIOBJ old = SelectFont(hdc, FontOf(hwnd));
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    SelectObject(hdc, old);
}

void PaintButton(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD kind = KindOf(hwnd);
    if (kind == BS_OWNERDRAW) {
        OwnerDraw(hwnd, hdc);
        return;
    }
    bool push = !HasCheck(kind) && kind != BS_GROUPBOX;
    HBRUSH back = ControlColor(hwnd, hdc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    if (kind == BS_GROUPBOX) {
        // Only the frame and its caption: the inside stays as the dialog and the framed controls
        // painted it, whichever paints first.
        PaintFrame(hdc, RECT {rc.left, rc.top + 6, rc.right, rc.bottom});
        std::u16string text = TextOf(hwnd);
        HGDIOBJ old = SelectFont(hdc, FontOf(hwnd));
        SIZE size {};
        GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(hdc, old);
        RECT gap {rc.left + 4, rc.top, rc.left + 8 + size.cx, rc.top + 14};
        if (!text.empty())
            FillRect(hdc, &gap, back);
        PaintText(hdc, hwnd, RECT {rc.left + 6, rc.top, rc.right, rc.top + 14}, DT_LEFT | DT_SINGLELINE);
        return;
    }
    if (push) {
        bool pushed = GetWindowLongPtrW(hwnd, kPushedSlot) != 0;
        FillRect(hdc, &rc, pushed ? GetSysColorBrush(COLOR_BTNSHADOW) : back);
        PaintFrame(hdc, rc);
        if (kind == BS_DEFPUSHBUTTON)
            PaintFrame(hdc, RECT {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1});
        PaintText(hdc, hwnd, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    FillRect(hdc, &rc, back);
    int top = (rc.bottom - kCheckSize) / 2;
    RECT box {rc.left, top, rc.left + kCheckSize, top + kCheckSize};
    LONG_PTR state = GetWindowLongPtrW(hwnd, kCheckSlot);
    if (IsRadio(kind)) {
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        if (state == BST_CHECKED) {
            SelectObject(hdc, GetStockObject(BLACK_BRUSH));
            Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
        }
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
    } else {
        CheckBox(hdc, box.left, box.top, state == BST_CHECKED);
        if (state == BST_INDETERMINATE) {
            RECT grey {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
            FillRect(hdc, &grey, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    PaintText(hdc, hwnd, RECT {box.right + 4, rc.top, rc.right, rc.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

LRESULT OnButtonStylus(HWND hwnd, UINT msg, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN) {
        SetCapture(hwnd);
        SetWindowLongPtrW(hwnd, kPushedSlot, 1);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    bool wasDown = GetWindowLongPtrW(hwnd, kPushedSlot) != 0;
    SetWindowLongPtrW(hwnd, kPushedSlot, 0);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (wasDown && Contains(rc, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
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
    case WM_ERASEBKGND:  return 1;
    case BM_GETCHECK:    return HasCheck(KindOf(hwnd)) ? GetWindowLongPtrW(hwnd, kCheckSlot) : BST_UNCHECKED;
    case BM_SETCHECK:    if (HasCheck(KindOf(hwnd))) SetCheck(hwnd, static_cast<LONG_PTR>(wParam) % 3); return 0;
    case BM_GETSTATE:    return GetWindowLongPtrW(hwnd, kCheckSlot) | (GetWindowLongPtrW(hwnd, kPushedSlot) ? BST_PUSHED : 0);
    case BM_SETSTATE:    SetWindowLongPtrW(hwnd, kPushedSlot, wParam ? 1 : 0); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case BM_SETSTYLE:
        SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>((StyleOf(hwnd) & ~static_cast<DWORD>(0xFFFF)) | LOWORD(wParam)));
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:       if (IsWindowEnabled(hwnd)) Click(hwnd); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:   return OnButtonStylus(hwnd, msg, lParam);
    case WM_SETFONT:
    case WM_GETFONT:     return OnFont(hwnd, msg, wParam, lParam);
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:   InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

bool RegisterBasicControls()
{
    static std::mutex lock;
    std::scoped_lock guard(lock);
    return RegisterControlClass(u"STATIC", StaticProc, kExtra + 4, COLOR_STATIC) &&
           RegisterControlClass(u"BUTTON", ButtonProc, kExtra, COLOR_WINDOW) && RegisterEditClass() &&
           RegisterScrollBarClass() && RegisterComboBoxClass();
}
