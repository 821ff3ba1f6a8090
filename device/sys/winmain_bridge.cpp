// device/sys/winmain_bridge.cpp: main() of every device program (static library device_winmain).
#include "device/sys/winmain.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/host_process.h"
#include "device/ipc/device_processes.h"
#include "device/sys/module.h"
#include "device/sys/process_table.h"

// Whichever entry the program defines; the other stays null.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) __attribute__((weak));
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) __attribute__((weak));

namespace {

int s_exitFd = -1;   // the parent's exit-code pipe, when CreateProcessW started this program

// Reads and clears a variable meant for this program only (its own children get fresh ones).
std::string TakeEnvironment(const char* name, bool& present)
{
    const char* value = std::getenv(name);
    present = value != nullptr;
    std::string text = value ? value : "";
    unsetenv(name);
    return text;
}

void Unregister()
{
    UnregisterDeviceProcess(CurrentHostProcess());
}

} // namespace

int main(int argc, char** argv)
{
    bool present = false;
    if (const char* device = std::getenv("NOONLIT_DEVICE"); device && *device && !StartDevice(device)) {
        std::fprintf(stderr, "device folder %s cannot be used\n", device);
        return 1;
    }
    std::string exitFd = TakeEnvironment("NOONLIT_EXIT_FD", present);
    if (present) {
        int fd = std::atoi(exitFd.c_str());
        s_exitFd = fcntl(fd, F_DUPFD_CLOEXEC, 10);
        close(fd);
    }
    std::string modulePath = TakeEnvironment("NOONLIT_MODULE_PATH", present);
    if (present)
        SetProgramModulePath(Utf8ToWide(modulePath));
    std::string commandLine = TakeEnvironment("NOONLIT_COMMAND_LINE", present);
    if (!present) {
        for (int i = 1; i < argc; ++i)
            commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    JoinDeviceProcesses();
    (void)RegisterDeviceProcess(CurrentHostProcess(), ProgramModulePath());   // listing is a courtesy
    std::atexit(Unregister);

    std::u16string line = Utf8ToWide(commandLine);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    int result = 0;
    if (wWinMain)
        result = wWinMain(instance, nullptr, line.data(), SW_SHOW);
    else if (WinMain)
        result = WinMain(instance, nullptr, line.data(), SW_SHOW);
    else
        result = 1;
    if (s_exitFd >= 0) {
        // A parent that is gone must not end this process with SIGPIPE before its exit handlers
        // (which remove its files in run/) have run.
        signal(SIGPIPE, SIG_IGN);
        uint32_t code = static_cast<uint32_t>(result);
        ssize_t ignored = write(s_exitFd, &code, sizeof code);   // the parent falls back to the host status
        (void)ignored;
    }
    return result;
}
