// tools/noonlit-emu/emu_commands.cpp: boot, snapshot, tap, stop; clock and log go to
// noonlit-device's commands.
#include "tools/noonlit-emu/emu_commands.h"

#include <chrono>
#include <ostream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/ipc/desktop_window.h"
#include "device/reg/registry.h"
#include "device/ipc/shared_surfaces.h"
#include "device/ipc/window_directory.h"
#include "device/sys/process.h"
#include "device/base/device_log.h"
#include "device/today/today_shell.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"
#include "tools/noonlit-device/device_tool.h"
#include "tools/noonlit-emu/serve/serve_command.h"
#include "tools/stand-ins/device_programs.h"

namespace {

constexpr const char* kUsage =
    "usage: noonlit-emu [--device DIR] COMMAND [ARGS...]\n"
    "The device's screen for a person (default device: $NOONLIT_DEVICE or ~/.local/share/noonlit/device).\n"
    "commands:\n"
    "  boot                 put the device's programs on it and start the Today screen\n"
    "  snapshot FILE.png    save the 240 x 320 screen, every program's windows composed\n"
    "                       (--full: the Today screen's whole item area)\n"
    "  tap X Y              tap the screen at X, Y (stylus down and up)\n"
    "  options ITEM         open a Today item's options dialog\n"
    "  press ID             press button ID (1 OK, 2 Cancel) on the open dialog\n"
    "  clock ...            show or set the device clock (as noonlit-device clock)\n"
    "  log [CHANNEL]        show a log channel (today, process, msgbox, ...)\n"
    "  serve [--port N]     the live screen in a web browser (loopback; --listen ADDRESS)\n"
    "  stop                 close every program's windows and wait for the programs to end\n"
    "Every command answers --help.\n";

bool WantsHelp(const std::vector<std::string>& args, std::ostream& out, const char* help)
{
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            out << help;
            return true;
        }
    return false;
}

template<typename Condition>
bool WaitFor(Condition condition, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Starts PROGRAM with its standard output and error going to log/programs.out, so a started
// program never holds the caller's terminal or pipe.
bool StartProgram(const char16_t* program, std::ostream& err)
{
    std::filesystem::path sink = DeviceLogFolder() / "programs.out";
    int fd = open(sink.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int savedOut = dup(1), savedErr = dup(2);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
    }
    PROCESS_INFORMATION pi {};
    BOOL started = CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    if (fd >= 0)
        close(fd);
    if (!started) {
        err << "the Today screen cannot be started\n";
        return false;
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return true;
}

int Boot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args, out, "usage: noonlit-emu boot\n"
                             "Puts \\Windows\\explorer.exe and the stand-in programs on the device (links to\n"
                             "this build's programs) and starts the Today screen, unless it runs already.\n"))
        return 0;
    if (!args.empty()) {
        err << "boot takes no arguments\n";
        return 2;
    }
    if (!Store::Get() || !InstallDevicePrograms(err))
        return 1;
    if (GetDesktopWindow()) {
        out << "the Today screen runs already\n";
        return 0;
    }
    if (!StartProgram(u"\\Windows\\explorer.exe", err))
        return 1;
    if (!WaitFor([] { return GetDesktopWindow() != nullptr; }, 10)) {
        err << "the Today screen did not come up; see noonlit-emu log today\n";
        return 1;
    }
    out << "booted " << DeviceFolder().string() << "\n";
    return 0;
}

int Snapshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args, out, "usage: noonlit-emu snapshot [--full] FILE.png\n"
                             "Saves the screen: the windows of every program of the device, in z-order.\n"
                             "--full saves the Today screen's whole item area instead, as tall as its items.\n"))
        return 0;
    bool full = !args.empty() && args[0] == "--full";
    if (args.size() != (full ? 2u : 1u)) {
        err << "usage: noonlit-emu snapshot [--full] FILE.png\n";
        return 2;
    }
    const std::string& file = args.back();
    if (full) {
        if (!Today::RequestItemAreaPng()) {
            err << "the Today screen is not running or cannot draw its items (noonlit-emu boot)\n";
            return 1;
        }
        std::error_code ec;
        std::filesystem::copy_file(Today::ItemAreaPngPath(), file, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            err << "cannot write " << file << "\n";
            return 1;
        }
    } else if (!SaveDeviceScreenPng(file)) {
        err << "cannot write " << file << "\n";
        return 1;
    }
    out << file << "\n";
    return 0;
}

bool Number(const std::string& text, int& value)
{
    try {
        size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

int Tap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args, out, "usage: noonlit-emu tap X Y\n"
                             "Taps the screen: stylus down and up on the deepest visible window at X, Y.\n"))
        return 0;
    int x = 0, y = 0;
    if (args.size() != 2 || !Number(args[0], x) || !Number(args[1], y) || x < 0 || y < 0 || x >= 240 || y >= 320) {
        err << "usage: noonlit-emu tap X Y (0 <= X < 240, 0 <= Y < 320)\n";
        return 2;
    }
    std::optional<Ipc::DirectoryWindow> hit = Ipc::DeviceWindowFromPoint(POINT {x, y});
    if (!hit) {
        out << "nothing at " << x << "," << y << "\n";
        return 0;
    }
    LPARAM at = MAKELPARAM(static_cast<WORD>(x - hit->rect.left), static_cast<WORD>(y - hit->rect.top));
    bool down = PostMessageW(hit->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    bool up = PostMessageW(hit->hwnd, WM_LBUTTONUP, 0, at);
    if (!down || !up) {
        err << "the window at " << x << "," << y << " went away\n";
        return 1;
    }
    out << "tapped " << WideToUtf8(hit->info.cls) << " at " << x - hit->rect.left << "," << y - hit->rect.top << "\n";
    return 0;
}

// What the "today" log gained after its first SKIP bytes.
std::string TodayLogAfter(size_t skip)
{
    std::string log = ReadDeviceLog("today");
    return log.size() > skip ? log.substr(skip) : std::string();
}

int Options(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args, out, "usage: noonlit-emu options ITEM\n"
                             "Asks the Today screen to open the options dialog of ITEM (a subkey of\n"
                             "HKLM\\Software\\Microsoft\\Today\\Items with Options 1). The dialog stays open\n"
                             "until a button is pressed (noonlit-emu press ID, or a tap).\n"))
        return 0;
    if (args.size() != 1) {
        err << "usage: noonlit-emu options ITEM\n";
        return 2;
    }
    std::u16string item = Utf8ToWide(args[0]);
    size_t skip = ReadDeviceLog("today").size();
    if (!GetDesktopWindow()) {
        err << "the Today screen is not running (noonlit-emu boot)\n";
        return 1;
    }
    if (!Today::RequestItemOptions(item)) {
        err << "no Today item " << args[0] << "\n";
        return 1;
    }
    // The shell logs "ITEM: options..." when it opens the dialog or refuses.
    std::string seen;
    bool answered = WaitFor([&] {
        seen = TodayLogAfter(skip);
        return seen.find(": options") != std::string::npos;
    }, 10);
    if (!answered) {
        err << "the Today screen did not answer; see noonlit-emu log today\n";
        return 1;
    }
    if (seen.find("options: ") != std::string::npos || seen.find("options refused") != std::string::npos) {
        err << "the options of " << args[0] << " cannot be shown; see noonlit-emu log today\n";
        return 1;
    }
    if (seen.find("options ended with ") != std::string::npos) {
        out << "the options of " << args[0] << " opened and closed at once\n";
        return 0;
    }
    out << "the options of " << args[0] << " are open; close them with noonlit-emu press 1 (OK) or 2 (Cancel)\n";
    return 0;
}

int Press(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args, out, "usage: noonlit-emu press ID\n"
                             "Presses button ID (1 OK, 2 Cancel, or a control id) on the dialog that is open\n"
                             "on the device; with none open, the next dialog that opens takes it.\n"))
        return 0;
    int id = 0;
    if (args.size() != 1 || !Number(args[0], id) || id < 0 || id > 0xFFFF) {
        err << "usage: noonlit-emu press ID (0 <= ID <= 65535)\n";
        return 2;
    }
    size_t skip = ReadDeviceLog("dialog").size();
    if (!QueueDialogPress(id)) {
        err << "the press cannot be queued\n";
        return 1;
    }
    std::string wanted = "press " + std::to_string(id) + " on ";
    bool taken = WaitFor([&] {
        std::string log = ReadDeviceLog("dialog");
        return log.size() > skip && log.find(wanted, skip) != std::string::npos;
    }, 2);
    out << (taken ? "pressed " : "queued for the next dialog: ") << id << "\n";
    return 0;
}

int Stop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args, out, "usage: noonlit-emu stop\n"
                             "Closes the top-level windows of every program and waits for them to go.\n"))
        return 0;
    if (!args.empty()) {
        err << "stop takes no arguments\n";
        return 2;
    }
    for (const Ipc::DirectoryWindow& w : Ipc::TopLevelWindowsFrontFirst())
        PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    if (!WaitFor([] { return Ipc::TopLevelWindowsFrontFirst().empty(); }, 10)) {
        err << "some programs did not close their windows\n";
        return 1;
    }
    out << "stopped\n";
    return 0;
}

} // namespace

int RunEmulator(const std::vector<std::string>& all, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args = all;
    if (args.size() >= 2 && args[0] == "--device") {
        if (!StartDevice(args[1])) {
            err << "device folder " << args[1] << " cannot be made\n";
            return 1;
        }
        args.erase(args.begin(), args.begin() + 2);
    } else if (ActiveDeviceFolder().empty()) {
        // The device of $NOONLIT_DEVICE (or the default) becomes this process's in use, so the
        // window directory and the other programs' surfaces are seen.
        std::filesystem::path folder = DeviceFolder();
        if (!StartDevice(folder)) {
            err << "device folder " << folder.string() << " cannot be made\n";
            return 1;
        }
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "boot") return Boot(rest, out, err);
    if (command == "snapshot") return Snapshot(rest, out, err);
    if (command == "tap") return Tap(rest, out, err);
    if (command == "options") return Options(rest, out, err);
    if (command == "press") return Press(rest, out, err);
    if (command == "stop") return Stop(rest, out, err);
    if (command == "serve") return ServeCommand(rest, out, err);
    if (command == "clock" || command == "log") {
        std::vector<std::string> forwarded {command};
        forwarded.insert(forwarded.end(), rest.begin(), rest.end());
        return RunDeviceTool(forwarded, out, err);
    }
    err << "unknown command: " << command << "\n" << kUsage;
    return 2;
}
