// device/ui/control_support.cpp: the controls' shared pieces.
#include "device/ui/control_support.h"

#include <algorithm>

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"

namespace Controls {

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

int IdOf(HWND hwnd)
{
    return static_cast<int>(GetWindowLongPtrW(hwnd, GWL_ID));
}

std::u16string TextOf(HWND hwnd)
{
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool Contains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void NotifyCommand(HWND hwnd, WORD code)
{
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IdOf(hwnd)), code),
                     reinterpret_cast<LPARAM>(hwnd));
}

LRESULT NotifyParent(HWND hwnd, NMHDR& hdr, UINT code)
{
    hdr.hwndFrom = hwnd;
    hdr.idFrom = static_cast<UINT_PTR>(IdOf(hwnd));
    hdr.code = code;
    HWND parent = GetParent(hwnd);
    return parent ? SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

HBRUSH ControlColor(HWND hwnd, HDC hdc, UINT msg)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        if (auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, msg, reinterpret_cast<WPARAM>(hdc),
                                                               reinterpret_cast<LPARAM>(hwnd))))
            return brush;
    int back = msg == WM_CTLCOLORBTN ? COLOR_BTNFACE : msg == WM_CTLCOLORSTATIC ? COLOR_STATIC : COLOR_WINDOW;
    int ink = msg == WM_CTLCOLORBTN ? COLOR_BTNTEXT : msg == WM_CTLCOLORSTATIC ? COLOR_STATICTEXT : COLOR_WINDOWTEXT;
    SetTextColor(hdc, GetSysColor(ink));
    SetBkColor(hdc, GetSysColor(back));
    return GetSysColorBrush(back);
}

int CopyText(std::u16string_view text, LPWSTR out, int cch)
{
    if (!out || cch < 1)
        return -1;
    size_t n = std::min(text.size(), static_cast<size_t>(cch - 1));
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

int CopyWhole(std::u16string_view text, LPWSTR out)
{
    if (!out)
        return -1;
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return static_cast<int>(text.size());
}

std::u16string_view ViewOf(LPCWSTR text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

namespace {

char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    return prefix.size() <= text.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b)
{
    return CompareNoCase(a, b) == 0;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return Fold(a[i]) < Fold(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

HGDIOBJ SelectFont(HDC hdc, HFONT font)
{
    return SelectObject(hdc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

void Frame(HDC hdc, const RECT& rc, int color)
{
    HBRUSH brush = GetSysColorBrush(color);
    RECT edges[] = {{rc.left, rc.top, rc.right, rc.top + 1}, {rc.left, rc.bottom - 1, rc.right, rc.bottom},
                    {rc.left, rc.top, rc.left + 1, rc.bottom}, {rc.right - 1, rc.top, rc.right, rc.bottom}};
    for (const RECT& e : edges)
        FillRect(hdc, &e, brush);
}

void CheckBox(HDC hdc, int x, int y, bool checked)
{
    RECT box {x, y, x + kCheckSize, y + kCheckSize};
    FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
    Frame(hdc, box, COLOR_WINDOWTEXT);
    if (!checked)
        return;
    // A tick: a short stroke down to the right, then a long one up, two pixels thick.
    HBRUSH ink = GetSysColorBrush(COLOR_WINDOWTEXT);
    for (int i = 0; i < 3; ++i) {
        RECT a {x + 3 + i, y + 5 + i, x + 4 + i, y + 7 + i};
        FillRect(hdc, &a, ink);
    }
    for (int i = 0; i < 4; ++i) {
        RECT b {x + 6 + i, y + 6 - i, x + 7 + i, y + 8 - i};
        FillRect(hdc, &b, ink);
    }
}

void ExpandBox(HDC hdc, int cx, int cy, bool open)
{
    RECT box {cx - 4, cy - 4, cx + 5, cy + 5};
    FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
    Frame(hdc, box, COLOR_BTNSHADOW);
    HBRUSH ink = GetSysColorBrush(COLOR_WINDOWTEXT);
    RECT minus {cx - 2, cy, cx + 3, cy + 1};
    FillRect(hdc, &minus, ink);
    if (!open) {
        RECT bar {cx, cy - 2, cx + 1, cy + 3};
        FillRect(hdc, &bar, ink);
    }
}

void Triangle(HDC hdc, int cx, int cy, int half, bool down)
{
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    for (int i = 0; i <= half; ++i) {
        int row = down ? cy - half / 2 + i : cy + half / 2 - i;
        RECT r {cx - (half - i), row, cx + (half - i) + 1, row + 1};
        FillRect(hdc, &r, ink);
    }
}

bool RegisterControlClass(const char16_t* name, WNDPROC proc, int extra, int background)
{
    WNDCLASSW existing {};
    if (GetClassInfoW(nullptr, name, &existing))
        return true;
    WNDCLASSW wc {};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hbrBackground = GetSysColorBrush(background);
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0;
}

} // namespace Controls

namespace Controls {

int ScrolledTop(int code, int thumb, int top, int page, int count)
{
    int last = std::max(0, count - std::max(page, 1));
    switch (code) {
    case SB_LINEUP:        top -= 1; break;
    case SB_LINEDOWN:      top += 1; break;
    case SB_PAGEUP:        top -= std::max(page, 1); break;
    case SB_PAGEDOWN:      top += std::max(page, 1); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = thumb; break;
    case SB_TOP:           top = 0; break;
    case SB_BOTTOM:        top = last; break;
    default:               break;
    }
    return std::clamp(top, 0, last);
}

void SetRowScroll(HWND hwnd, int top, int page, int count)
{
    SCROLLINFO si {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1),
                   static_cast<UINT>(std::max(page, 0)), top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

} // namespace Controls
