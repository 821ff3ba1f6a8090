// weather/skyfetch/skyfetch_program.cpp: Skyfetch from its start to its end.
//   1. Remember the instance; the mode from the command line.
//   2. An open progress window ("TWUdt") of an earlier start comes to the front; this start ends.
//   3. Socket library version 1.1, or the end.
//   4. The web host must resolve; if not, automatic mode ends silently and manual mode asks.
//   5. The progress window, shown, in front and painted; its creation starts the update.
//   6. The message loop until the quit message, the socket library shut down, exit code 0.
#include "weather/skyfetch/skyfetch_program.h"

#include "device/net/winsock.h"
#include "device/windows.h"
#include "weather/skyfetch/skyfetch_texts.h"
#include "weather/skyfetch/update_window.h"
#include "weather/skyfetch/weather_update.h"
#include "weather/skyfetch_settings.h"

namespace {

bool SocketsStarted()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        return false;
    if (data.wVersion != MAKEWORD(1, 1)) {
        WSACleanup();
        return false;
    }
    return true;
}

// False when the program should end: no network and automatic mode, or the user said No.
bool NetworkReachable(const SkyfetchSettings& settings, UpdateMode mode)
{
    if (gethostbyname(settings.webHost.c_str()))
        return true;
    if (mode == UpdateMode::Automatic)
        return false;
    return MessageBoxW(nullptr, kNoInternetText, kUpdateTitle, MB_YESNO) != IDNO;
}

int RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int RunSkyfetch(HINSTANCE instance, const WCHAR* commandLine, int nCmdShow)
{
    const UpdateMode mode = UpdateModeOf(commandLine);
    if (HWND running = FindWindowW(kUpdateWindowClass, nullptr)) {
        // The low bit brings the running window's own popup (its message box) forward.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
        return 0;
    }
    if (!SocketsStarted())
        return 0;
    const SkyfetchSettings settings = ReadSkyfetchSettings();
    if (NetworkReachable(settings, mode) && RegisterUpdateWindowClass(instance)) {
        WeatherUpdate update(instance, mode, settings);
        if (HWND hwnd = CreateUpdateWindow(update)) {
            ShowUpdateWindow(hwnd, nCmdShow);
            (void)RunMessageLoop();   // the quit message carries 0
        }
    }
    WSACleanup();
    return 0;
}
