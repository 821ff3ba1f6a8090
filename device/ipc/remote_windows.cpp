// device/ipc/remote_windows.cpp: joins the window manager and the object store to the other
// processes of the device. Loading this library installs the window directory as the window
// manager's view of foreign windows, keeps this process's rows current, and carries change
// reports to report windows of other processes.
#include "device/ipc/desktop_window.h"
#include "device/ipc/device_processes.h"

#include <mutex>

#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/db/change_reports.h"
#include "device/ipc/message_transport.h"
#include "device/ipc/shared_surfaces.h"
#include "device/ipc/window_directory.h"
#include "device/win/window_api.h"
#include "device/win/window_manager.h"

namespace Ipc {
namespace {

pid_t OwnerOf(HWND hwnd)
{
    std::optional<DirectoryWindow> window = LookUpWindow(hwnd);
    return window ? static_cast<pid_t>(window->info.pid) : 0;
}

class DirectoryWindows final : public User::RemoteWindows {
public:
    bool IsWindow(HWND hwnd) override { return LookUpWindow(hwnd).has_value(); }

    std::optional<User::RemoteWindowInfo> Describe(HWND hwnd) override
    {
        std::optional<DirectoryWindow> window = LookUpWindow(hwnd);
        if (!window)
            return std::nullopt;
        return window->info;
    }

    HWND Related(HWND hwnd, UINT cmd) override { return RelatedWindow(hwnd, cmd); }

    bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return PostToProcess(OwnerOf(hwnd), hwnd, msg, wParam, lParam);
    }

    std::optional<LRESULT> Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return SendToProcess(OwnerOf(hwnd), hwnd, msg, wParam, lParam);
    }

    HWND FindTopLevel(const char16_t* cls, const char16_t* text) override
    {
        return FindTopLevelWindow(cls, text);
    }
};

// The device this process publishes to; the listener and the stop hook follow it.
void OnWindowChange()
{
    static std::once_flag hook;
    std::call_once(hook, [] { AddDeviceStopHook(WithdrawWindows); });
    if (ActiveDeviceFolder().empty())
        return;
    (void)StartListener();                 // without it the windows are seen but not reached
    PublishWindows();
    NoteSurfacesMoved();
}

bool CarryReport(const ChangeReport& report)
{
    return PostToProcess(report.pid, report.hwnd, report.msg, report.wParam, report.lParam);
}

// Loading joins too, for the programs that get the library through a module they load.
struct Installer {
    Installer() { JoinDeviceProcesses(); }
} s_installer;

} // namespace
} // namespace Ipc

void JoinDeviceProcesses()
{
    static std::once_flag joined;
    std::call_once(joined, [] {
        static Ipc::DirectoryWindows remote;
        User::SetRemoteWindows(&remote);
        User::SetWindowChangeHook(Ipc::OnWindowChange);
        SetRemoteReportSink(Ipc::CarryReport);
    });
}

HWND WINAPI GetDesktopWindow()
{
    return FindWindowW(u"DesktopExplorerWindow", nullptr);
}
