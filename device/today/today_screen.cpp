// device/today/today_screen.cpp: painting the title bar and the menu bar.
#include "device/today/today_screen.h"

#include <string>

#include "device/gdi/gdi_api.h"
#include "device/today/today_shell.h"

namespace {

// Paints the two fixed bars of a 240 by 320 screen straight onto the device context it is given.
// Both painters take their area from the rectangle functions, which the shell also uses to repaint
// the title bar alone, and build everything from solid fills and single-line text. No state is
// kept between calls: brushes and fonts are made and deleted around each use, and the time to show
// is passed in.
constexpr int kWidth = 240;
constexpr COLORREF kTitleTop = RGB(0x21, 0x4A, 0xAD);
constexpr COLORREF kTitleBottom = RGB(0x08, 0x29, 0x73);
constexpr COLORREF kMenuFace = RGB(0xDE, 0xDF, 0xE6);
constexpr COLORREF kMenuEdge = RGB(0x84, 0x86, 0x94);

void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc {left, top, right, bottom};
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

// Integer steps from A towards B, truncated towards zero. For the title's red over 26 rows, row 13
// gives 33 + (8 - 33) * 13 / 26 = 33 - 12 = 21.
BYTE Mix(int a, int b, int i, int n)
{
    return static_cast<BYTE>(a + (b - a) * i / n);
}

void FillGradient(HDC hdc, const RECT& rc, COLORREF top, COLORREF bottom)
{
    int n = rc.bottom - rc.top;
    for (int i = 0; i < n; ++i) {
        COLORREF c = RGB(Mix(GetRValue(top), GetRValue(bottom), i, n),
                         Mix(GetGValue(top), GetGValue(bottom), i, n),
                         Mix(GetBValue(top), GetBValue(bottom), i, n));
        Fill(hdc, rc.left, rc.top + i, rc.right, rc.top + i + 1, c);
    }
}

HFONT BarFont(bool bold)
{
    LOGFONTW lf {};
    // A negative height asks GDI for a character height of 12 pixels, not a cell height.
    lf.lfHeight = -12;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    const std::u16string face = u"Tahoma";
    // The terminating zero is not copied; it comes from LOGFONTW having been zeroed above.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

void Text(HDC hdc, const std::u16string& text, RECT rc, UINT format, COLORREF color, bool bold)
{
    HFONT font = BarFont(bold);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, color);
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(hdc, old);
    DeleteObject(font);
}

// The four-pane flag of the Start button, its top-left corner at (x, y).
void PaintFlag(HDC hdc, int x, int y)
{
    Fill(hdc, x, y, x + 6, y + 6, RGB(0xF0, 0x40, 0x20));
    Fill(hdc, x + 7, y, x + 13, y + 6, RGB(0x40, 0xC0, 0x40));
    Fill(hdc, x, y + 7, x + 6, y + 13, RGB(0x30, 0x80, 0xF0));
    Fill(hdc, x + 7, y + 7, x + 13, y + 13, RGB(0xF8, 0xD0, 0x20));
}

// The input panel button: a small keyboard.
void PaintKeyboard(HDC hdc, int x, int y)
{
    Fill(hdc, x, y, x + 20, y + 12, RGB(0x42, 0x45, 0x52));
    Fill(hdc, x + 1, y + 1, x + 19, y + 11, RGB(0xF7, 0xF7, 0xF7));
    // The second row is shifted right by one pixel: its first key starts at x + 3, the first row's
    // at x + 2.
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 5; ++key)
            Fill(hdc, x + 2 + key * 3 + row, y + 2 + row * 3, x + 4 + key * 3 + row, y + 4 + row * 3,
                 RGB(0x42, 0x45, 0x52));
    Fill(hdc, x + 5, y + 8, x + 15, y + 10, RGB(0x42, 0x45, 0x52));
}

} // namespace

RECT TitleBarRect()
{
    return RECT {0, 0, kWidth, Today::kTitleBarHeight};
}

RECT MenuBarRect()
{
    return RECT {0, 320 - Today::kMenuBarHeight, kWidth, 320};
}

void PaintTitleBar(HDC hdc, const SYSTEMTIME& now)
{
    RECT bar = TitleBarRect();
    FillGradient(hdc, bar, kTitleTop, kTitleBottom);
    PaintFlag(hdc, 5, 6);
    Text(hdc, u"Start", RECT {23, 0, 120, bar.bottom}, DT_LEFT, RGB(0xFF, 0xFF, 0xFF), true);
    // Only the minute is padded, so five past nine reads "9:05".
    std::string clock = std::to_string(now.wHour) + ":" + (now.wMinute < 10 ? "0" : "") +
                        std::to_string(now.wMinute);
    Text(hdc, std::u16string(clock.begin(), clock.end()), RECT {120, 0, kWidth - 6, bar.bottom},
         DT_RIGHT, RGB(0xFF, 0xFF, 0xFF), true);
}

void PaintMenuBar(HDC hdc)
{
    RECT bar = MenuBarRect();
    Fill(hdc, bar.left, bar.top, bar.right, bar.bottom, kMenuFace);
    Fill(hdc, bar.left, bar.top, bar.right, bar.top + 1, kMenuEdge);
    Text(hdc, u"New", RECT {8, bar.top + 1, 80, bar.bottom}, DT_LEFT, RGB(0, 0, 0), true);
    Fill(hdc, 44, bar.top + 5, 45, bar.bottom - 4, kMenuEdge);
    PaintKeyboard(hdc, 110, bar.top + 7);
}
