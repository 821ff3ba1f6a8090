// device/ipc/message_transport.h: window messages between the processes of one device.
// 1. Each process that owns windows listens on a Unix socket run/ipc-<pid>.sock (mode 0600;
//    peers of another user are refused). One connection carries one request and its reply.
// 2. A posted message goes into the owner thread's queue; the reply only says whether the
//    window was there. A sent message is handed to the owner thread like a send from another
//    thread and the reply carries its result.
// 3. A surface request makes the process publish its top-level windows' pixels (shared_surfaces.h).
// 4. A key request hands a key press (WM_KEYDOWN with a virtual key) or a typed character
//    (WM_CHAR) to the process's key window (device/win/input.h).
// 5. Parameters are integers; pointers of one process mean nothing in another.
// 6. A sender waiting for its result keeps answering messages sent to its own thread, so two
//    processes sending to each other do not lock up. A peer that dies ends the wait (result 0).
#pragma once

#include <filesystem>
#include <optional>

#include <sys/types.h>

#include "device/base/wintypes.h"

namespace Ipc {

// Starts this process's listener for the current device (once); false when it cannot listen.
bool StartListener();
// Stops listening and removes the socket.
void StopListener();

std::filesystem::path SocketPathOf(pid_t pid);

// False when the process or its window is gone.
bool PostToProcess(pid_t pid, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The window procedure's result; nullopt when the process or its window is gone.
std::optional<LRESULT> SendToProcess(pid_t pid, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Gives the process a key press (MSG WM_KEYDOWN, WPARAM the virtual key) or a typed character
// (WM_CHAR); the window that took it, or nullptr when the process is gone or shows none.
HWND KeyToProcess(pid_t pid, UINT msg, WPARAM wParam);
// Asks the process to publish the pixels of its top-level windows; false when it is gone.
bool AskForSurfaces(pid_t pid);

} // namespace Ipc
