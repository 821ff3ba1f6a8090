// device/sys/debug_output.h: OutputDebugStringW writes into the device log, channel "debug"
// (log/debug.log), one line per call, UTF-8; a trailing line break is dropped.
#pragma once

#include "device/base/wintypes.h"

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);
