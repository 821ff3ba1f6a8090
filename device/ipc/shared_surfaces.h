// device/ipc/shared_surfaces.h: the screen of the whole device, composed from the top-level
// windows of every process.
// A process publishes a top-level window's pixels as run/surface-<pid>-<hwnd>.px when asked (over
// its socket), replacing the file whole (written aside, then renamed):
//   offset 0   uint32  magic 0x46534C4E ("NLSF")
//   offset 4   int32   left, top (screen position of the window)
//   offset 12  int32   width, height
//   offset 20  uint32  pixels, 0x00RRGGBB, rows top to bottom
// Pixels are as the window last painted them; a paint still waiting in its queue is not in them.
// A process's files in run/ (its socket, its surfaces) go when it exits; what a killed process
// left is removed by the next process that starts listening.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

#include "device/gdi/surface.h"

// The process that a file of run/ belongs to (ipc-<pid>.sock, surface-<pid>-...); 0 for others.
pid_t ProcessOfRunFile(const std::string& name);

// Writes this process's visible top-level windows' files; false when one cannot be written.
bool PublishSurfaces();

// The 240 x 320 screen: every visible top-level window of the device, back to front, over white.
Surface ComposeDeviceScreen();
[[nodiscard]] bool SaveDeviceScreenPng(const std::filesystem::path& path);
