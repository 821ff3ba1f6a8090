// item/shortcut_panel.h: ShortcutPanel, the item's kind-4 panel: up to twenty program shortcuts as
// icons in one or two rows; a tap starts the shortcut's target through the shell.
// 1. The records are read at loading; their icons are made at the first paint that needs them and
//    kept until the next loading or the library's unload.
// 2. Only the icons that fit are drawn and tapped: six large, ten small in one row, twenty in two.
#pragma once

#include <array>
#include <vector>

#include "item/panel.h"
#include "settings/envfile/env_layout.h"

class ShortcutPanel : public Panel {
public:
    ~ShortcutPanel() override;
    bool Load(EnvFile& file, HWND hwnd) override;
    int Height() override;
    void Paint(HWND hwnd, HDC hdc) override;
    void Tap(POINT pt, HDC hdc) override;

    // The icon rectangles of the shown shortcuts, in painting order, for a client WIDTH.
    std::vector<RECT> IconCells(int width) const;

private:
    bool SmallIcons() const { return m_shortcuts.bSmallIcons != 0; }
    HICON IconOf(int i);
    void ReleaseIcons();

    EnvShortcuts m_shortcuts = DefaultShortcuts();
    std::array<HICON, kEnvShortcutSlots> m_small {};
    std::array<HICON, kEnvShortcutSlots> m_large {};
    int m_clientWidth = 240;
};
