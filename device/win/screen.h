// device/win/screen.h: what the process shows: its visible top-level windows composed in
// z-order on the 240 x 320 screen, for snapshots and tests; and recording what a window draws.
#pragma once

#include <filesystem>
#include <memory>

#include "device/base/wintypes.h"
#include "device/gdi/display_list.h"
#include "device/gdi/surface.h"

// The screen as this process's windows make it (white where no window is).
Surface ComposeScreen();
// Writes the composed screen as PNG; false when the file cannot be written.
[[nodiscard]] bool SaveScreenPng(const std::filesystem::path& path);

// From now on every context of the window (GetDC, BeginPaint) records into the returned list,
// in the window's client coordinates; nullptr for a handle that is not a window.
std::shared_ptr<DisplayList> RecordWindow(HWND hwnd);
void StopRecordingWindow(HWND hwnd);

// Called, without User::Lock() held, when a context of a top-level window's surface was given
// back (EndPaint, ReleaseDC): TOP is that top-level window. The cross-process layer installs it
// to publish the screen's changes.
using SurfaceDrawnHook = void (*)(HWND top);
void SetSurfaceDrawnHook(SurfaceDrawnHook hook);
