// tools/noonlit-device/device_tool.cpp: option handling, help, and the small commands (create,
// log, ps, setting).
#include "tools/noonlit-device/device_tool.h"

#include <algorithm>
#include <ostream>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/base/store.h"
#include "device/sys/process_table.h"
#include "device/sys/system_time.h"
#include "tools/device-install/package_installer.h"
#include "tools/stand-ins/device_programs.h"

namespace {

// Turns a command line into one handler call and an exit code: 0 for success, 1 for a failed
// operation, 2 for misuse. RunDeviceTool first consumes a leading --device pair and starts that
// device, because the handlers name no device themselves and work on the one in use. It then
// splits off the command word and passes the remaining words on. Results go to out and complaints
// to err, so output can be piped without messages mixed in. The registry, file, clock and install
// commands are defined elsewhere but return their exit codes through the same chain.
constexpr const char* kUsage =
    "usage: noonlit-device [--device DIR] COMMAND [ARGS...]\n"
    "Inspects and changes a Noonlit device (default: $NOONLIT_DEVICE or ~/.local/share/noonlit/device).\n"
    "commands:\n"
    "  create               make the device folder (root/, store.db, run/, log/)\n"
    "  reg ...              query, set, delete and export registry keys and values\n"
    "  ls [PATH]            list a device folder\n"
    "  cat PATH             write a device file to standard output\n"
    "  put HOSTFILE PATH    copy a host file into the device (--link: a link to a host program)\n"
    "  log [CHANNEL]        show a log channel (debug, msgbox, process, device, ...)\n"
    "  clock ...            show or set the device clock\n"
    "  ps                   list the running device programs\n"
    "  setting NAME [VALUE] read or write a device setting (battery.percent, storage_cards, ...)\n"
    "  install PACKAGE      install a package description's files and registry values\n"
    "  uninstall NAME       remove an installed package\n"
    "Every command answers --help.\n";

int Create(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Help is answered before the argument check, which would otherwise reject --help as an
    // unexpected argument.
    if (WantsHelp(args)) {
        out << "usage: noonlit-device [--device DIR] create\n"
               "Makes the device folder with root/ (\\Windows, \\Program Files, \\My Documents,\n"
               "\\Storage Card, \\Temp), store.db, run/ and log/, puts the device's programs and\n"
               "platform libraries into \\Windows, and prints its path.\n";
        return 0;
    }
    if (!args.empty()) {
        err << "create takes no arguments\n";
        return 2;
    }
    // Asking for the store is what makes store.db, so this comes before the programs are put on
    // the device.
    if (!Store::Get()) {
        err << "store.db cannot be made in " << DeviceFolder().string() << "\n";
        return 1;
    }
    // InstallDevicePrograms is handed err, so this branch adds no message of its own.
    if (!InstallDevicePrograms(err))
        return 1;
    out << DeviceFolder().string() << "\n";
    return 0;
}

int Log(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << "usage: noonlit-device log [CHANNEL]\n"
               "Prints log/CHANNEL.log; without a channel lists the channels that have lines.\n";
        return 0;
    }
    if (args.size() > 1) {
        err << "log takes one channel\n";
        return 2;
    }
    if (args.empty()) {
        std::vector<std::string> channels;
        std::error_code ec;
        // With the error code given, a log folder that cannot be opened yields an empty range
        // instead of an exception, and the command lists nothing and returns 0.
        for (const auto& entry : std::filesystem::directory_iterator(DeviceLogFolder(), ec))
            if (entry.path().extension() == ".log")
                channels.push_back(entry.path().stem().string());
        // A directory is read in no particular order; sorting keeps the listing the same from run
        // to run.
        std::sort(channels.begin(), channels.end());
        for (const std::string& channel : channels)
            out << channel << "\n";
        return 0;
    }
    // The channel becomes part of a file name, so separators and dots are refused: "../store" ends
    // here with 2 and never reaches the log reader.
    if (args[0].find_first_of("/\\.") != std::string::npos || args[0].empty()) {
        err << "not a channel name: " << args[0] << "\n";
        return 2;
    }
    out << ReadDeviceLog(args[0]);
    return 0;
}

int Processes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << "usage: noonlit-device ps\n"
               "Lists the running device programs: host pid, device start time (local), device path.\n";
        return 0;
    }
    if (!args.empty()) {
        err << "ps takes no arguments\n";
        return 2;
    }
    for (const DeviceProcess& process : RunningDeviceProcesses()) {
        // The start time goes from ticks to a UTC FILETIME, then to a local one, then to calendar
        // fields. The local shift has to come before the split, since FileTimeToSystemTime applies
        // no time zone.
        FILETIME utc = TicksToFileTime(process.startedTicks), local {};
        SYSTEMTIME st {};
        FileTimeToLocalFileTime(&utc, &local);
        FileTimeToSystemTime(&local, &st);
        char when[64];
        std::snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
        out << process.id.pid << "  " << when << "  " << WideToUtf8(process.devicePath) << "\n";
    }
    return 0;
}

int Setting(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << "usage: noonlit-device setting NAME [VALUE]\n"
               "       noonlit-device setting --delete NAME\n"
               "Reads or writes a device setting. Names in use: battery.ac_line, battery.flag,\n"
               "battery.percent, battery.life_time, battery.full_life_time, backup_battery.flag,\n"
               "backup_battery.percent, memory.total_phys, memory.avail_phys, memory.total_virtual,\n"
               "memory.avail_virtual, object_store.total, object_store.free, storage_card.total,\n"
               "storage_card.free, storage_cards (folder names separated by '|').\n";
        return 0;
    }
    // Deleting and writing both have two arguments, so the delete form must be tested first;
    // "setting --delete x" therefore never writes a setting called --delete. The comma expression
    // prints the message and then yields 1 as the exit code.
    if (args.size() == 2 && args[0] == "--delete")
        return DeleteDeviceSetting(args[1]) ? 0 : (err << "the store cannot be written\n", 1);
    if (args.size() == 1) {
        // A setting that is absent gives 1 and a message, while one holding an empty text prints
        // an empty line and gives 0.
        std::optional<std::string> value = ReadDeviceSetting(args[0]);
        if (!value) {
            err << args[0] << " is not set\n";
            return 1;
        }
        out << *value << "\n";
        return 0;
    }
    if (args.size() == 2)
        return WriteDeviceSetting(args[0], args[1]) ? 0 : (err << "the store cannot be written\n", 1);
    err << "usage: noonlit-device setting NAME [VALUE]\n";
    return 2;
}

} // namespace

// The flag counts at any position, so "setting battery.percent --help" prints help and changes
// nothing. It also means that a handler calling this cannot take -h or --help as an ordinary
// value.
bool WantsHelp(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           std::find(args.begin(), args.end(), "-h") != args.end();
}

int RunDeviceTool(const std::vector<std::string>& all, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args = all;
    // The option is recognised only as the first word and only with a folder after it. "--device
    // DIR" alone starts the device, leaves no words and so ends in the usage text with 2.
    if (args.size() >= 2 && args[0] == "--device") {
        if (!StartDevice(args[1])) {
            err << "device folder " << args[1] << " cannot be made\n";
            return 1;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    // The same text is an error on err with 2 when nothing was asked, and an answer on out with 0
    // when help was asked for. Past this point args holds at least the command word, which the
    // begin() + 1 below relies on.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // An exception thrown by a handler, for example by a filesystem call, ends as one line on err
    // and exit code 1 instead of ending the process.
    try {
        if (command == "create") return Create(rest, out, err);
        if (command == "reg") return RegistryCommand(rest, out, err);
        if (command == "ls" || command == "cat" || command == "put") return FilesCommand(command, rest, out, err);
        if (command == "log") return Log(rest, out, err);
        if (command == "clock") return ClockCommand(rest, out, err);
        if (command == "ps") return Processes(rest, out, err);
        if (command == "setting") return Setting(rest, out, err);
        if (command == "install" || command == "uninstall") return InstallCommand(command, rest, out, err);
    } catch (const std::exception& e) {
        err << "noonlit-device: " << e.what() << "\n";
        return 1;
    }
    // Each known command has returned by now, so only an unknown word gets here.
    err << "unknown command: " << command << "\n" << kUsage;
    return 2;
}
