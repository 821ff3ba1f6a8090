// A settings program for the options tests (Tunewell's place): logs "start: CMDLINE" to the
// "tunewell" channel, waits a fifth of a second, logs "end" and ends.
#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/sys/winmain.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR lpCmdLine, int)
{
    WriteDeviceLog("tunewell", "start: " + WideToUtf8(lpCmdLine ? lpCmdLine : u""));
    usleep(200'000);
    WriteDeviceLog("tunewell", "end");
    return 0;
}
