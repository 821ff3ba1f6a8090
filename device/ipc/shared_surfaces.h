// device/ipc/shared_surfaces.h: the screen of the whole device, composed from the top-level
// windows of every process.
// A process publishes a top-level window's pixels as run/surface-<pid>-<hwnd>.px, replacing the
// file whole (written aside, then renamed):
//   offset 0   uint32  magic 0x46534C4E ("NLSF")
//   offset 4   int32   left, top (screen position of the window)
//   offset 12  int32   width, height
//   offset 20  uint64  changes: the window's change counter when the pixels were taken
//   offset 28  uint32  pixels, 0x00RRGGBB, rows top to bottom
// Pixels are as the window last painted them; a paint still waiting in its queue is not in them.
// 1. Each top-level window of a process carries a change counter, bumped whenever a context of
//    its surface is given back (EndPaint, ReleaseDC) and whenever the window was moved, shown,
//    hidden or restacked.
// 2. A process publishes when another asks (over its socket), and, while the device's screen is
//    watched (run/screen.watch exists), on its own a moment after its counters moved: then it
//    writes the files of the windows whose counter moved and removes those of windows it no
//    longer shows. A watcher learns of every change from the run folder's rename and delete
//    events, without asking.
// 3. Publishing on its own runs on a thread of the device layer; counters are guarded by that
//    thread's lock, never held while User::Lock() is taken.
// A process's files in run/ (its socket, its surfaces) go when it exits; what a killed process
// left is removed by the next process that starts listening.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "device/base/wintypes.h"
#include "device/gdi/surface.h"

// The process that a file of run/ belongs to (ipc-<pid>.sock, surface-<pid>-...); 0 for others.
pid_t ProcessOfRunFile(const std::string& name);

// Writes this process's visible top-level windows' files; false when one cannot be written.
bool PublishSurfaces();

// The 240 x 320 screen: every visible top-level window of the device, back to front, over white.
// ComposeDeviceScreen asks every process to publish first; ComposePublishedScreen takes the
// files as they are (what a watcher composes after a change event).
Surface ComposeDeviceScreen();
Surface ComposePublishedScreen();
[[nodiscard]] bool SaveDeviceScreenPng(const std::filesystem::path& path);

// The change counter of this process's top-level window TOP (0: never drawn or changed).
uint64_t SurfaceChanges(HWND top);

// Bumps the counters of this process's top-level windows after its windows changed (the window
// directory's hook calls it) and forgets those of windows that are gone.
void NoteSurfacesMoved();

// Marks the screen as watched by this process, so every process publishes its changes on its
// own; false when the mark cannot be written. StopWatchingScreen removes the mark it made.
[[nodiscard]] bool WatchScreen();
void StopWatchingScreen();
bool ScreenIsWatched();
// True for the name of a published surface file (what a watcher reacts to).
bool IsSurfaceFileName(std::string_view name);
