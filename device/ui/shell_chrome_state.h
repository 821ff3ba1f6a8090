// device/ui/shell_chrome_state.h: inside device/ui, what the shell keeps about the windows it
// serves (flags given to SHInitDialog, their navigation bar and menu bar), and the layout of
// the screen's bars.
// The table is process-wide, guarded by its own lock, never held while a window procedure runs.
// An entry goes when the navigation bar or menu bar that made it is destroyed with its owner.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "device/base/wintypes.h"

namespace Shell {

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 320;
inline constexpr int kNavBarHeight = 26;
inline constexpr int kMenuBarHeight = 26;
inline constexpr int kPanelHeight = 80;
inline constexpr int kPanelTop = kScreenHeight - kMenuBarHeight - kPanelHeight;   // 214

struct Chrome {
    bool shellDialog = false;          // set up with SHInitDialog
    DWORD flags = 0;                   // SHIDIF_*
    HWND navBar = nullptr;
    HWND menuBar = nullptr;
};

std::optional<Chrome> ChromeOf(HWND hwnd);
void ChangeChrome(HWND hwnd, const std::function<void(Chrome&)>& change);
// A bar of HWND goes: its field is cleared, and the entry dropped when no bar is left.
void ForgetBar(HWND hwnd, HWND bar);
// The windows set up with SHInitDialog, in the order they were.
std::vector<HWND> ShellDialogs();

// Where a dialog with FLAGS goes: below the navigation bar, above the menu bar (unless
// SHIDIF_FULLSCREENNOMENUBAR) and, for SHIDIF_SIZEDLG with the panel up, above the panel.
RECT ShellDialogRect(DWORD flags, bool panelUp);
// Moves every SHIDIF_SIZEDLG dialog to its place and tells every shell dialog the panel changed.
void RelayoutForPanel(bool panelUp);

// The dialog (or top-level window) that HWND belongs to: the nearest ancestor set up with
// SHInitDialog, else the top-level ancestor.
HWND ServedWindowOf(HWND hwnd);

} // namespace Shell
