// item/shortcut_panel.cpp: loading the shortcut section, drawing the icon rows and starting a
// tapped shortcut.
#include "item/shortcut_panel.h"

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "item/fit_text.h"
#include "item/shortcut_shell.h"
#include "settings/envfile/env_file.h"

namespace {

// Lays out the shortcut icons in one or two rows, loads each icon when it is first painted and
// starts the one that is tapped. Paint and Tap both take their rectangles from IconCells, and Tap
// uses the width Paint stored, so a tap is matched against the layout last drawn.
constexpr char16_t kNoShortcuts[] = u"설정된 '바로가기'가 없습니다";
constexpr int kSmallSize = 16;
constexpr int kLargeSize = 32;
constexpr int kSmallPerRow = 10;
constexpr int kLargePerRow = 6;
constexpr int kFirstRowTop = 3;
constexpr int kSecondRowTop = 21;

} // namespace

ShortcutPanel::~ShortcutPanel()
{
    ReleaseIcons();
}

bool ShortcutPanel::Load(EnvFile& file, HWND)
{
    m_loaded = true;
    // Cached icons belong to the old slots and must go before new ones are read.
    ReleaseIcons();
    file.ReadShortcuts(m_shortcuts);     // the count is at most 20; short fields are emptied
    return true;
}

void ShortcutPanel::ReleaseIcons()
{
    for (auto* icons : {&m_small, &m_large}) {
        for (HICON& icon : *icons) {
            if (icon)
                DestroyIcon(icon);
            icon = nullptr;
        }
    }
}

int ShortcutPanel::Height()
{
    if (!SmallIcons())
        return 37;
    return m_shortcuts.bTwoRows ? 39 : 21;
}

std::vector<RECT> ShortcutPanel::IconCells(int width) const
{
    std::vector<RECT> cells;
    const bool small = SmallIcons();
    const int size = small ? kSmallSize : kLargeSize;
    const int perRow = small ? kSmallPerRow : kLargePerRow;
    // The width is shared evenly and each icon centred in its cell: 240 pixels give small icons 24
    // each, starting at x = 4, and large ones 40 each, also starting at 4.
    const int c = width / perRow;
    int x = (c - size) / 2;
    int y = kFirstRowTop;
    for (int i = 0; i < m_shortcuts.nCount && i < kEnvShortcutSlots; ++i) {
        cells.push_back(RECT {x, y, x + size, y + size});
        // Large icons end after six and small ones after ten, unless two rows are set; then x
        // starts over on the second row.
        if (i == perRow - 1) {
            if (!small || !m_shortcuts.bTwoRows)
                break;
            x = (c - kSmallSize) / 2;
            y = kSecondRowTop;
        } else {
            x += c;
        }
    }
    return cells;
}

HICON ShortcutPanel::IconOf(int i)
{
    HICON& icon = SmallIcons() ? m_small[i] : m_large[i];
    // A failed load leaves the entry null, so the next paint tries again.
    if (!icon)
        icon = LoadShortcutIcon(m_shortcuts.slots[i], SmallIcons() ? IconSize::Small : IconSize::Large);
    return icon;
}

void ShortcutPanel::Paint(HWND hwnd, HDC hdc)
{
    if (!m_loaded)
        return;
    if (m_shortcuts.nCount <= 0) {
        // The rectangle has no height; DT_NOCLIP lets the text show anyway.
        RECT rc {5, 4, 240, 4};
        DrawTextW(hdc, kNoShortcuts, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        return;
    }
    RECT client {};
    GetClientRect(hwnd, &client);
    m_clientWidth = client.right - client.left;
    const std::vector<RECT> cells = IconCells(m_clientWidth);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (HICON icon = IconOf(static_cast<int>(i)))
            DrawIconEx(hdc, cells[i].left, cells[i].top, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
}

void ShortcutPanel::Tap(POINT pt, HDC hdc)
{
    if (!m_loaded || m_shortcuts.nCount <= 0)
        return;
    const std::vector<RECT> cells = IconCells(m_clientWidth);
    for (size_t i = 0; i < cells.size(); ++i) {
        const RECT& rc = cells[i];
        if (pt.x < rc.left || pt.x > rc.right || pt.y < rc.top || pt.y > rc.bottom)
            continue;                    // both edges belong to the icon
        ShowTapFeedback(hdc, RECT {rc.left - 2, rc.top - 2, rc.right + 1, rc.bottom + 1});
        const EnvShortcut& shortcut = m_shortcuts.slots[i];
        // A slot with an empty path still shows the tap feedback but starts nothing.
        if (shortcut.szPath[0])
            ExecuteShortcut(FieldText(shortcut.szPath), FieldText(shortcut.szArgs));
        return;
    }
}
