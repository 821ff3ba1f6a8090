// device/sys/winmain.h: a device program's entry. A program defines WinMain (or wWinMain) and
// links the static library device_winmain, whose main() starts the device named by
// NOONLIT_DEVICE, sets the program's device path and calls the entry with the program's instance,
// no previous instance, the command line exactly as CreateProcessW passed it, and SW_SHOW. The
// entry's result is the program's exit code (all 32 bits reach GetExitCodeProcess).
// Started from a host shell, a program gets its arguments joined by single spaces as its command
// line, and its device path from NOONLIT_MODULE_PATH or its file name.
#pragma once

#include "device/base/wintypes.h"

#ifndef SW_SHOW
#define SW_SHOW 5
#endif

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
