// tools/noonlit-emu/emu_commands.cpp: the emulator's command line and what its commands share.
#include "tools/noonlit-emu/emu_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <ostream>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/ipc/desktop_window.h"
#include "device/sys/process.h"
#include "tools/noonlit-device/device_tool.h"
#include "tools/noonlit-emu/emu_command.h"

namespace {

// The device of --device, else of $NOONLIT_DEVICE (or the default), becomes this process's, so
// the window directory and the other programs' surfaces are seen.
bool UseDevice(ToolCli::Run& run, const std::string& device)
{
    // Without --device, a device already active in this process is kept, so a RunEmulator call
    // made there acts on that same device.
    if (device.empty() && !ActiveDeviceFolder().empty())
        return true;
    std::filesystem::path folder = device.empty() ? DeviceFolder() : std::filesystem::path(device);
    if (StartDevice(folder))
        return true;
    run.err << "device folder " << folder.string() << " cannot be made\n";
    return false;
}

// A copy of FD that the started programs do not inherit.
int KeepFd(int fd)
{
    // The 3 is the lowest number the copy may get, so it never takes the place of descriptor 0, 1
    // or 2.
    return fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

} // namespace

CLI::App* Emu::Command(const std::string& name, const std::string& about, std::function<int(ToolCli::Run&)> action)
{
    return Command(app, name, about, std::move(action));
}

CLI::App* Emu::Command(CLI::App& parent, const std::string& name, const std::string& about,
                       std::function<int(ToolCli::Run&)> action)
{
    // The device is chosen when the command runs, because --device is known only after parsing; if
    // it cannot be used, the action is skipped and the code is 1. The lambda holds this, so the
    // Emu must live until Execute returns.
    return ToolCli::AddCommand(parent, run, name, about, [this, action = std::move(action)](ToolCli::Run& r) {
        return UseDevice(r, device) ? action(r) : 1;
    });
}

bool ScreenRunning(ToolCli::Run& run)
{
    if (GetDesktopWindow())
        return true;
    run.err << "the Today screen is not running (noonlit-emu boot)\n";
    return false;
}

// The new program inherits descriptors 1 and 2, so they point at the log file while it is created
// and are put back afterwards. The switch holds for the whole process: what another thread prints
// meanwhile lands in programs.out too.
DWORD StartDeviceProgram(ToolCli::Run& run, const std::u16string& path, const std::u16string& commandLine)
{
    std::filesystem::path sink = DeviceLogFolder() / "programs.out";
    int fd = open(sink.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int savedOut = KeepFd(1), savedErr = KeepFd(2);
    if (fd >= 0) {
        // dup2 does not carry over close-on-exec, so the program gets 1 and 2 although fd itself
        // stays behind.
        dup2(fd, 1);
        dup2(fd, 2);
    }
    // CreateProcessW takes a writable command line, hence the copy; an empty one is passed as
    // null.
    std::u16string line = commandLine;
    PROCESS_INFORMATION pi {};
    BOOL started = CreateProcessW(path.c_str(), line.empty() ? nullptr : line.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, nullptr, &pi);
    // Read before the descriptors are restored, so that the message reports the error of the start
    // itself.
    DWORD error = GetLastError();
    if (savedOut >= 0) {
        dup2(savedOut, 1);
        close(savedOut);
    }
    if (savedErr >= 0) {
        dup2(savedErr, 2);
        close(savedErr);
    }
    if (fd >= 0)
        close(fd);
    if (!started) {
        run.err << "the program cannot be started (error " << error << ")\n";
        return 0;
    }
    // Closing the handles does not end the program; the caller keeps only its id.
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return pi.dwProcessId;
}

int ForwardToDeviceTool(ToolCli::Run& run, const std::string& command, const std::vector<std::string>& args)
{
    std::vector<std::string> forwarded {command};
    forwarded.insert(forwarded.end(), args.begin(), args.end());
    return RunDeviceTool(forwarded, run.out, run.err);
}

int RunEmulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ToolCli::Run run {out, err};
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp(
        "noonlit-emu", "The device's screen for a person: boot the Today screen, look at it, tap it, answer its "
                       "dialogs.\nThe device is --device DIR, else $NOONLIT_DEVICE, else ~/.local/share/noonlit/device.");
    Emu emu {run, *app, {}};
    app->add_option("--device", emu.device, "the device folder")->type_name("DIR");
    app->require_subcommand(1);
    // Subcommands take this setting over when they are created, so it must precede the
    // registrations. It lets --device stand after the command name as well.
    app->fallthrough();
// The list that emu_command.h expands into declarations becomes one registration call per entry
// here.
#define EMU_COMMAND(name) Register##name##Command(emu);
#include "tools/noonlit-emu/emu_command_list.h"
#undef EMU_COMMAND
    return ToolCli::Execute(*app, args, run);
}
