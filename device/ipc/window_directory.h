// device/ipc/window_directory.h: every window of every process of the device, in store.db, so a
// process can find, walk and describe the windows of the others.
// 1. Each process that owns windows keeps its rows of ipc_windows equal to its window tree: it
//    rewrites them whole (one transaction) whenever its windows change, and only then.
// 2. ipc_processes holds one row per publishing process: its pid, its start time (pids are
//    reused) and its front stamp, a device-wide counter taken whenever the process's frontmost
//    top-level window changes. Top-level windows of the device are in z-order by front stamp,
//    newest first, then by the process's own order.
// 3. Siblings below one parent are in the owner's z-order (z = 0 is GW_HWNDFIRST).
// 4. Rows of processes that no longer run are deleted when a lookup meets them and whenever a
//    process publishes; a stopping device deletes this process's rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "device/base/wintypes.h"
#include "device/win/window_manager.h"

namespace Ipc {

struct DirectoryWindow {
    HWND hwnd = nullptr;
    User::RemoteWindowInfo info;
    int z = 0;
    RECT rect {};                          // screen rectangle for top-level windows

    bool operator==(const DirectoryWindow& other) const;
};

// Writes this process's window tree into the directory when it differs from what was written.
void PublishWindows();
// Deletes this process's rows (the device is stopping or the process ends).
void WithdrawWindows();

// A live window of another process; nullopt when the directory has none (or its owner died).
std::optional<DirectoryWindow> LookUpWindow(HWND hwnd);
// GW_CHILD, GW_OWNER, GW_HWNDFIRST/LAST/NEXT/PREV for a window of another process.
HWND RelatedWindow(HWND hwnd, UINT cmd);
// The frontmost top-level window of another process with that class and text (nullptr: any).
HWND FindTopLevelWindow(const char16_t* cls, const char16_t* text);
// Every visible top-level window of the device, this process's included, front first.
std::vector<DirectoryWindow> TopLevelWindowsFrontFirst();

// The deepest visible window of the device whose client area holds the screen point, front
// first; nullptr when none does. RECT of the result is its client area on the screen.
std::optional<DirectoryWindow> DeviceWindowFromPoint(POINT screen);

// Deletes the rows of processes that are gone; the number of processes dropped.
int DropDeadProcesses();

} // namespace Ipc
