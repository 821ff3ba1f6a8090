// tools/noonlit-device/device_tool.cpp: option handling, help, and the small commands (create,
// log, ps, setting).
#include "tools/noonlit-device/device_tool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/base/store.h"
#include "device/sys/process_table.h"
#include "device/sys/system_time.h"
#include "tools/cli/tool_cli.h"
#include "tools/device-install/package_installer.h"
#include "tools/stand-ins/device_programs.h"

namespace {

// Builds the command line of the device tool and carries out its smaller commands. RunDeviceTool
// makes the app, AddCommands registers the commands on it, and ToolCli::Execute parses the
// arguments against them. A command's words are gathered while parsing and then handed to a
// function that writes to the given streams and returns the exit code: 0 for success, 1 for an
// error, 2 for a usage error. A folder given with --device is started once parsing is complete,
// because the commands work on the current device.
int Create(std::ostream& out, std::ostream& err)
{
    if (!Store::Get()) {
        err << "store.db cannot be made in " << DeviceFolder().string() << "\n";
        return 1;
    }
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
    // Without a channel the names come from the files themselves: a file a.log is listed as a, and
    // files with another extension are left out.
    if (args.empty()) {
        std::vector<std::string> channels;
        // With the error code passed in, a log folder that cannot be opened gives an end iterator
        // instead of an exception, so the list is empty and the exit code is 0.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(DeviceLogFolder(), ec))
            if (entry.path().extension() == ".log")
                channels.push_back(entry.path().stem().string());
        // Directory iteration has no fixed order; sorting keeps the output the same from run to
        // run.
        std::sort(channels.begin(), channels.end());
        for (const std::string& channel : channels)
            out << channel << "\n";
        return 0;
    }
    // The word is a bare channel name and not a path, so one with a slash, backslash or dot is
    // refused before anything is read: both ../x and a.log end with code 2, as does an empty word.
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
        // The start ticks give a UTC file time. It is shifted to local time first and split into
        // date and time fields afterwards, since the shift works on file times and not on
        // SYSTEMTIME.
        FILETIME utc = TicksToFileTime(process.startedTicks), local {};
        SYSTEMTIME st {};
        FileTimeToLocalFileTime(&utc, &local);
        FileTimeToSystemTime(&local, &st);
        // Six 16-bit fields have at most five digits each, which makes 35 characters with the five
        // separators, so the text and its terminator fit in 64.
        char when[64];
        std::snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
        out << process.id.pid << "  " << when << "  " << WideToUtf8(process.devicePath) << "\n";
    }
    return 0;
}

// The number of words selects the form: one reads, two write, and two with --delete in front
// delete. Any other count is a usage error.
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
    // This test has to come before the two-word write below, which would otherwise store a setting
    // called --delete. The comma expression prints the message and yields exit code 1.
    if (args.size() == 2 && args[0] == "--delete")
        return DeleteDeviceSetting(args[1]) ? 0 : (err << "the store cannot be written\n", 1);
    if (args.size() == 1) {
        // The optional keeps a missing setting apart from an empty one: a missing name is an error
        // with code 1, while an empty value prints an empty line and returns 0.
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

// A command whose words (and options) go to its area's function: WORDS gathers them in order.
struct Words {
    std::vector<std::string> list;
};

// Registers a command that takes free words. WORDS is only the text shown for them in the help;
// their number is not checked here, so ACTION must check it.
CLI::App* WordsCommand(CLI::App& parent, ToolCli::Run& run, const std::string& name, const std::string& about,
                       const std::string& words, std::function<int(const std::vector<std::string>&, ToolCli::Run&)> action)
{
    // The parser fills this list by reference after this function has returned, and the action
    // reads it later still. The action's captured pointer keeps the list alive for both.
    auto gathered = std::make_shared<Words>();
    CLI::App* command = ToolCli::AddCommand(parent, run, name, about, [gathered, action](ToolCli::Run& r) {
        return action(gathered->list, r);
    });
    // A name without dashes makes the option positional, so the plain words of the command line
    // land in the list in the order typed.
    command->add_option("words", gathered->list, "")->type_name(words);
    return command;
}

void AddCommands(CLI::App& app, ToolCli::Run& run)
{
    ToolCli::AddCommand(app, run, "create",
                        "Make the device folder with root/ (\\Windows, \\Program Files, \\My Documents, \\Storage Card, "
                        "\\Temp), store.db, run/ and log/, put the device's programs, platform libraries and the "
                        "object model with its databases on it, and print its path.",
                        [](ToolCli::Run& r) { return Create(r.out, r.err); });

    CLI::App* reg = app.add_subcommand("reg", "Query, set, delete and export registry keys and values (HKLM, HKCU, "
                                              "HKCR; '/' may stand for '\\').");
    // Exactly one verb must follow reg; reg alone is a parse error and reaches no action.
    reg->require_subcommand(1);
    // Makes the action for one verb. RegistryCommand expects the verb as its first argument, so
    // query with the word HKLM\Software becomes the list query, HKLM\Software. The captured
    // pointer is to a string literal, which lives as long as the program.
    auto registry = [](const char* verb) {
        return [verb](const std::vector<std::string>& words, ToolCli::Run& r) {
            std::vector<std::string> args {verb};
            args.insert(args.end(), words.begin(), words.end());
            return RegistryCommand(args, r.out, r.err);
        };
    };
    WordsCommand(*reg, run, "query", "Show a value, or a key's values and subkeys.", "KEY [NAME]", registry("query"));
    WordsCommand(*reg, run, "set",
                 "Set a value: TYPE REG_SZ, REG_DWORD (decimal or 0x), REG_BINARY (hex bytes) or REG_MULTI_SZ (one "
                 "VALUE per string).",
                 "KEY NAME TYPE VALUE...", registry("set"));
    WordsCommand(*reg, run, "delete", "Delete a value, or a key with everything below it.", "KEY [NAME]",
                 registry("delete"));
    WordsCommand(*reg, run, "export", "Print a key and everything below it in .reg form (default: every root).",
                 "[KEY]", registry("export"));

    // FilesCommand takes its command word as a separate parameter, so here the words are passed on
    // unchanged.
    auto files = [](const char* command) {
        return [command](const std::vector<std::string>& words, ToolCli::Run& r) {
            return FilesCommand(command, words, r.out, r.err);
        };
    };
    WordsCommand(app, run, "ls", "List a device folder (default \\) or the names matching a * / ? pattern.", "[PATH]",
                 files("ls"));
    WordsCommand(app, run, "cat", "Write a device file's bytes to standard output.", "PATH", files("cat"));
    // Shared for the same reason as the word list: the parser sets the flag through a reference,
    // and the action reads it after AddCommands has returned.
    auto link = std::make_shared<bool>(false);
    CLI::App* put = WordsCommand(
        app, run, "put",
        "Copy the regular host file HOSTFILE to the device path PATH (read whole first, then written beside the "
        "target and renamed over it); with --link write a link file naming HOSTFILE instead, so a build output runs "
        "or loads as that device file.",
        "HOSTFILE PATH", [link](const std::vector<std::string>& words, ToolCli::Run& r) {
            // Put looks for --link in the first position only. The parser has taken the flag out
            // of the words, so it is put back in front wherever it was typed: HOSTFILE PATH --link
            // arrives as --link HOSTFILE PATH.
            std::vector<std::string> args = words;
            if (*link)
                args.insert(args.begin(), "--link");
            return FilesCommand("put", args, r.out, r.err);
        });
    put->add_flag("--link", *link, "write a link file to HOSTFILE");

    WordsCommand(app, run, "log", "Print log/CHANNEL.log; without a channel list the channels that have lines.",
                 "[CHANNEL]", [](const std::vector<std::string>& words, ToolCli::Run& r) {
                     return Log(words, r.out, r.err);
                 });
    WordsCommand(app, run, "clock",
                 "Show or set the device clock: show | host | fixed 2004-06-04T10:00 | offset SECONDS | advance MS | "
                 "zone korea|pacific. The clock is Korean time (UTC+9) unless another zone is chosen.",
                 "[VERB VALUE]", [](const std::vector<std::string>& words, ToolCli::Run& r) {
                     return ClockCommand(words, r.out, r.err);
                 });
    ToolCli::AddCommand(app, run, "ps", "List the running device programs: host pid, device start time (local), "
                                        "device path.",
                        [](ToolCli::Run& r) { return Processes({}, r.out, r.err); });
    auto remove = std::make_shared<bool>(false);
    WordsCommand(app, run, "setting",
                 "Read or write a device setting. Names in use: battery.ac_line, battery.flag, battery.percent, "
                 "battery.life_time, battery.full_life_time, backup_battery.flag, backup_battery.percent, "
                 "memory.total_phys, memory.avail_phys, memory.total_virtual, memory.avail_virtual, "
                 "object_store.total, object_store.free, storage_card.total, storage_card.free, storage_cards "
                 "(folder names separated by '|').",
                 "NAME [VALUE]", [remove](const std::vector<std::string>& words, ToolCli::Run& r) {
                     // Setting recognises --delete only as the first of two words, so the parsed
                     // flag is put back there.
                     std::vector<std::string> args = words;
                     if (*remove)
                         args.insert(args.begin(), "--delete");
                     return Setting(args, r.out, r.err);
                 })
        ->add_flag("--delete", *remove, "delete the setting NAME");
    auto from = std::make_shared<std::string>();
    WordsCommand(app, run, "install",
                 "Install a package description such as setup/package/noonlit.pkg: its files (from BUILD_DIR, "
                 "default the build of this program) and registry values; nothing is written when a file it names "
                 "is missing.",
                 "PACKAGE", [from](const std::vector<std::string>& words, ToolCli::Run& r) {
                     std::vector<std::string> args = words;
                     // An empty text means that --from was not given, and InstallCommand then gets
                     // the package alone. Otherwise the option and its folder follow the package
                     // as two separate words.
                     if (!from->empty())
                         args.insert(args.end(), {"--from", *from});
                     return InstallCommand("install", args, r.out, r.err);
                 })
        ->add_option("--from", *from, "the build folder the package's host files are in")
        ->type_name("BUILD_DIR");
    WordsCommand(app, run, "uninstall", "Remove an installed package.", "NAME",
                 [](const std::vector<std::string>& words, ToolCli::Run& r) {
                     return InstallCommand("uninstall", words, r.out, r.err);
                 });
}

} // namespace

// Looks at every position and not just the first. The command functions call it before they check
// their words, so a help request is answered even when the other words are wrong or missing.
bool WantsHelp(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--help") != args.end() ||
           std::find(args.begin(), args.end(), "-h") != args.end();
}

int RunDeviceTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The registered callbacks refer to run and device, so both must stay in place until Execute
    // has returned.
    ToolCli::Run run {out, err};
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp(
        "noonlit-device", "Inspect and change a Noonlit device (--device DIR, else $NOONLIT_DEVICE, else "
                          "~/.local/share/noonlit/device). Errors exit 1, a bad command line 2.");
    std::string device;
    app->add_option("--device", device, "the device folder")->type_name("DIR");
    app->require_subcommand(1);
    // Lets --device stand after the command word too, as in ls --device DIR. Subcommands copy this
    // setting from their parent when they are created, so it has to be set before AddCommands.
    app->fallthrough();
    // Runs when the whole line has been parsed, so device has its final value. Without --device
    // the text is empty and StartDevice is not called here.
    app->parse_complete_callback([&device, &run] {
        if (!device.empty() && !StartDevice(device)) {
            run.err << "noonlit-device: the device folder cannot be made: " << device << "\n";
            // The exception ends the run with exit code 1 before a command's action can start on a
            // device that was not made.
            throw CLI::RuntimeError(1);
        }
    });
    AddCommands(*app, run);
    return ToolCli::Execute(*app, args, run);
}
