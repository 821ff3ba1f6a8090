// device/today/today_shell.h: the Today screen of the device, as a library: the program
// \Windows\explorer.exe runs it, and tests host items with it in their own process.
// Windows (GW_CHILD visits each level's first window):
//   level 0  "DesktopExplorerWindow", text "Desktop": the whole screen; paints the title bar
//            (Start, the clock) and the menu bar, and takes the reload request
//            WM_WININICHANGE with wParam 0xF2;
//   level 1  the desktop view, the area between the bars;
//   level 2  the Today host: the hwndParent items get; answers TODAYM_GETCOLOR and
//            TODAYM_DRAWWATERMARK; polls the items every 2 s of device time;
//   level 3  the item windows, stacked top down in Order with the heights they answer.
// 1. One shell per process, on the thread that started it; everything below runs there.
// 2. Loading an item: LoadLibraryW of its DLL, ordinal 240 with its TODAYLISTITEM and the host,
//    one refresh query, layout. Only Type 4 items that are enabled are loaded; one whose DLL
//    cannot be loaded (such as "Dummy") or that makes no window is skipped and logged.
// 3. Unloading an item: WM_TODAYCUSTOM_CLEARCACHE, DestroyWindow, FreeLibrary, then its cached
//    data is freed, in that order.
// 4. A poll sends WM_TODAYCUSTOM_QUERYREFRESHCACHE to each item: a changed cyp lays the items out
//    anew; an answer of TRUE repaints the item.
// 5. The reload request unloads every item and loads the key anew. Sent from another thread or
//    process it is done before the send returns (installers rely on the DLL being free then);
//    from the shell's own thread (an item's code may be running) it waits for the message loop;
//    while an item's options dialog is open it waits until the dialog ends.
// 6. When the items are taller than the view, a scroll bar stands at the view's right edge, the
//    items are narrower by its width and the host moves up by the scroll position; the stylus on
//    the bar and the up and down keys (to the desktop window) scroll. Items keep their own
//    coordinates, so their taps need no change.
// 7. An item's options (ShowItemOptions, or the request from any process) run as a modal dialog
//    owned by the desktop window, on the shell's thread (device/today/today_options.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/surface.h"
#include "device/today/today_item.h"

namespace Today {

inline constexpr int kTitleBarHeight = 26;
inline constexpr int kMenuBarHeight = 26;
inline constexpr UINT kPollMs = 2000;
inline constexpr WPARAM kReloadRequest = 0xF2;

// What closing the desktop window (WM_CLOSE) does beyond unloading the items and destroying the
// windows: a program's shell also ends the thread's message loop.
enum class OnClose { Stop, StopAndQuit };

// Creates the windows and loads the items; the desktop window, or nullptr when a shell already
// runs in this process or the windows cannot be made.
HWND StartShell(HINSTANCE instance, OnClose onClose = OnClose::Stop);
// Unloads the items and destroys the windows.
void StopShell();

// Unloads every item and loads the items key anew.
void ReloadItems();
// One poll of every item (the timer does the same every kPollMs).
void PollItems();

struct ShownItem {
    std::u16string name;
    HWND hwnd = nullptr;
    RECT rect {};                      // in the host's client coordinates
    const TODAYLISTITEM* record = nullptr;
};
// Runs the options dialog of the custom item NAME (case-insensitive) when its Options value is
// 1, passing the shell's record of it when it is loaded; works without a shell too (no owner).
// EndDialog's result, or -1 (logged) when the item has no options or they cannot be shown.
INT_PTR ShowItemOptions(const std::u16string& name);
// Asks the device's shell, in whatever process it runs, to show NAME's options from its message
// loop; false when no shell runs or the key has no such item. Returns at once.
bool RequestItemOptions(const std::u16string& name);

// The item area's scroll position (0 when the items fit or no shell runs).
int ScrollPosition();
// The whole item area as tall as the items (at least the view's height) and as wide as they
// are, painted by scrolling through it; the position is restored after. nullopt: no shell.
std::optional<Surface> RenderItemArea();
// The message the desktop window answers by writing the whole item area to ItemAreaPngPath()
// (1: written); RequestItemAreaPng sends it to the device's shell in whatever process it runs.
UINT ItemAreaSnapshotMessage();
std::filesystem::path ItemAreaPngPath();
bool RequestItemAreaPng();

// The message the desktop window answers by polling every item and painting, before it answers,
// whatever the poll invalidated (1: done); RequestPollAndPaint sends it to the device's shell in
// whatever process it runs. The screen is then complete: an item's first paint has been drawn.
UINT PollAndPaintMessage();
bool RequestPollAndPaint();

// The loaded items, top down.
std::vector<ShownItem> ShownItems();
HWND HostWindow();

} // namespace Today
