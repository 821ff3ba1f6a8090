// weather/skyfetch/skyfetch_program.h: Skyfetch's start-up, message loop and end.
#pragma once

#include "device/base/wintypes.h"

// The whole program for INSTANCE and its command line: the single-instance check, the socket
// library (version 1.1), the connectivity probe, the progress window and its message loop.
// Always 0.
int RunSkyfetch(HINSTANCE instance, const WCHAR* commandLine, int nCmdShow);
