// ctlpnl and fexplore: the control panel and the file explorer stand-ins (\Windows\ctlpnl.exe,
// \Windows\fexplore.exe). Each logs "start: CMDLINE" to its channel and ends.
#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/sys/winmain.h"

#ifndef STAND_IN_CHANNEL
#error STAND_IN_CHANNEL names the log channel
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int)
{
    WriteDeviceLog(STAND_IN_CHANNEL, "start: " + WideToUtf8(lpCmdLine ? lpCmdLine : u""));
    return 0;
}
