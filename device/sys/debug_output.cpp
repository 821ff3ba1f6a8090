// device/sys/debug_output.cpp: debug output into log/debug.log.
#include "device/sys/debug_output.h"

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/wstring.h"

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (!lpOutputString)
        return;
    try {
        std::u16string text(lpOutputString, wcslen(lpOutputString));
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
            text.pop_back();
        WriteDeviceLog("debug", WideToUtf8(text));
    } catch (...) {
        // Debug output has no failure result; text that cannot be logged is dropped.
    }
}
