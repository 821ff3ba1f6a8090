// device/ui/button_bar.h: inside device/ui, the window classes of menu bars ("menu_worker") and
// command bars ("CommandBar"): rows of TBBUTTON buttons with their images, painting and taps.
// Each bar's state belongs to its window (freed at WM_NCDESTROY).
#pragma once

#include <optional>

#include "device/base/wintypes.h"

namespace Shell {

inline constexpr const char16_t* kMenuBarClass = u"menu_worker";
inline constexpr const char16_t* kCommandBarClass = u"CommandBar";

bool RegisterButtonBarClasses();
bool IsButtonBar(HWND hwnd);
// Appends COUNT images of CX x CY cut from bitmap ID of INSTANCE; the index of the first, -1
// when the bitmap is missing or HWND is not a bar.
int AddBarImages(HWND bar, HINSTANCE instance, int id, int count, int cx, int cy);
// A menu bar's look: the input panel button at its right end, and its background colour.
void SetMenuBarLook(HWND bar, bool sipButton, std::optional<COLORREF> background);

} // namespace Shell
