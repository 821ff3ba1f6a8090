// tools/noonlit-settings/settings_commands.cpp: dump, create, set and planner.
#include "tools/noonlit-settings/settings_commands.h"

#include <map>
#include <memory>
#include <ostream>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/ipc/desktop_window.h"
#include "device/reg/registry_values.h"
#include "device/today/today_shell.h"
#include "device/win/window_api.h"
#include "settings/envfile/env_layout.h"
#include "tools/cli/tool_cli.h"
#include "tools/noonlit-settings/settings_access.h"
#include "tools/noonlit-settings/settings_report.h"

namespace {

// Defines four subcommands and turns the result of each into an exit code. Three of them work on a
// settings file through the functions of settings_access.h, while planner starts the device itself
// and uses its registry. The parser fills a shared argument object for each subcommand, and the
// callback registered with it hands that object to the function that does the work. Commands that
// change something inside a device then ask a running Today screen to reload.
constexpr const char* kAbout =
    "Reads and changes VAro.dat, the settings file of the Noonlit Today item, and the planner's options.\n"
    "PATH is a device path when it starts with a backslash, for example '\\Program Files\\Noonlit\\VAro.dat',\n"
    "resolved in the device folder $NOONLIT_DEVICE (default ~/.local/share/noonlit/device) through the\n"
    "device's file system, so a file that the settings program or the weather updater holds cannot be read\n"
    "or changed meanwhile. Any other PATH is a host file (a regular file; at most 12537 bytes are read).\n"
    "Exit status: 0 done, 1 the file could not be read, created or changed, 2 a bad command line.";

// Returns 1 so that a command can end with a single return statement. Mistakes in the arguments go
// through ToolCli::UsageError instead, which keeps the two kinds of failure apart in the exit
// code.
int Fail(ToolCli::Run& run, const std::string& path, const std::string& error)
{
    run.err << run.program << ": " << path << ": " << error << "\n";
    return 1;
}

// After a change inside the device, a running Today screen reloads its items (as the settings
// program asks it to), so the change shows at once.
void AskTodayScreenToReload(ToolCli::Run& run)
{
    HWND desktop = GetDesktopWindow();
    // Having no desktop window is no error: the change is already written, and there is no screen
    // to tell.
    if (!desktop)
        return;
    // A negative answer only leaves out the message; the command still counts as done.
    if (SendMessageW(desktop, WM_WININICHANGE, Today::kReloadRequest, 0) >= 0)
        run.out << "the Today screen reloads\n";
}

struct DumpArgs {
    std::string path;
    bool json = false;
};

// Reads the whole file, checks its header and prints the decoded settings. The length is not a
// condition here, unlike in set: a short file with a good header is still shown, and the text
// report is given the byte count so that it can say so.
int Dump(ToolCli::Run& run, const DumpArgs& args)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadSettingsFile(args.path, bytes, error))
        return Fail(run, args.path, error);
    // The header has to be checked before decoding, because DecodeEnvFile returns plain settings
    // and has no way to report a wrong file.
    switch (CheckEnvHeader(bytes)) {
    case EnvHeader::Valid:      break;
    case EnvHeader::BadMagic:   return Fail(run, args.path, "not a settings file (the magic is not NLENV)");
    case EnvHeader::BadVersion: return Fail(run, args.path, "not a settings file (the version is not 1)");
    }
    EnvSettings settings = DecodeEnvFile(bytes);
    run.out << (args.json ? SettingsJson(settings) : SettingsText(settings, bytes.size()));
    return 0;
}

struct CreateArgs {
    std::string path;
    // This start value is replaced on each successful parse, since --as is a required option.
    EnvCreator creator = EnvCreator::TodayItem;
};

int Create(ToolCli::Run& run, const CreateArgs& args)
{
    std::string error;
    if (!CreateSettingsFile(args.path, args.creator, error))
        return Fail(run, args.path, error);
    return 0;
}

struct SetArgs {
    std::string path;
    std::vector<std::string> assignments;
};

// Applies the assignments twice: first to default settings, purely as a check, then through
// ChangeSettingsFile to the values in the file. The first pass is valid for any file because the
// checks look at the assignment alone, not at the current values. A bad assignment therefore ends
// as a usage error, and a file problem as status 1.
int Set(ToolCli::Run& run, const SetArgs& args)
{
    // Every assignment is checked before the file is touched: a bad one changes nothing.
    EnvSettings scratch = DefaultSettings(EnvCreator::TodayItem);
    for (const std::string& assignment : args.assignments) {
        EnvSection section {};
        std::string error;
        if (!ApplySetting(scratch, assignment, section, error))
            return ToolCli::UsageError(run, "set: " + error);
    }
    std::string error;
    if (!ChangeSettingsFile(args.path, args.assignments, error))
        return Fail(run, args.path, error);
    // A host file belongs to no running device, so no screen is asked to reload for it.
    if (IsDevicePath(args.path))
        AskTodayScreenToReload(run);
    return 0;
}

// The planner's options that the Today item reads at loading, in HKCU\Software\Varnow\Daylark\Env.
struct PlannerOption {
    // The registry value's name, spelt like the map key but in UTF-16 for the registry calls.
    const char16_t* value;
    // The largest number accepted; the smallest is 0 for each option. With 0xFFFFFFFF the whole
    // DWORD range is allowed.
    uint32_t high;
    const char* about;
};
// The help text and the listing both walk this map, so they show the options sorted by name.
// Planner keeps pointers to the entries, which stay valid because the map is constant.
const std::map<std::string, PlannerOption> kPlannerOptions = {
    {"GPA", {u"GPA", 1, "past appointments option, 0 or 1 (default 1)"}},
    {"SHour", {u"SHour", 1, "12-hour clock: 1 \"오후 3:00\", 0 24-hour \"15:00\" (default 1)"}},
    {"TFlag", {u"TFlag", 0xFFFFFFFF, "task flags; bit 2 (4) strikes out completed tasks (default 4)"}},
    {"PVST", {u"PVST", 2, "private items: 0 or 1 shown, 2 masked (default 0)"}},
    {"TMFlag", {u"TMFlag", 3, "task display flags of the PIM library, 0 to 3"}},
};
constexpr const char16_t* kPlannerKey = u"Software\\Varnow\\Daylark\\Env";

std::string PlannerHelp()
{
    std::string text = "Sets the planner's options by name (NAME=VALUE), or lists them without one:\n";
    for (const auto& [name, option] : kPlannerOptions)
        text += "  " + name + "  " + option.about + "\n";
    return text + "A running Today screen reloads afterwards.";
}

// Lists the options when there are no assignments, otherwise sets them. All assignments are parsed
// into a list before the device is started, so one bad argument means that nothing is written.
int Planner(ToolCli::Run& run, const std::vector<std::string>& assignments)
{
    std::vector<std::pair<const PlannerOption*, DWORD>> changes;
    for (const std::string& assignment : assignments) {
        size_t equals = assignment.find('=');
        auto found = kPlannerOptions.find(assignment.substr(0, equals));
        // The test for a missing equals sign is needed besides the lookup: without one, substr
        // takes the whole argument, and a bare GPA would be found as a name.
        if (equals == std::string::npos || found == kPlannerOptions.end())
            return ToolCli::UsageError(run, "planner: expected NAME=VALUE with a NAME of --help: " + assignment);
        std::string text = assignment.substr(equals + 1);
        size_t used = 0;
        unsigned long long value = 0;
        // std::stoull accepts a minus sign and wraps the result, so a leading one is refused here.
        bool number = !text.empty() && text[0] != '-';
        if (number) {
            // Base 0 takes decimal, 0x hexadecimal and, after a leading 0, octal, so 010 is 8. The
            // call throws when there are no digits or the number is too large, and both cases end
            // in the range message below.
            try {
                value = std::stoull(text, &used, 0);
            } catch (...) {
                number = false;
            }
        }
        // Comparing the characters used with the length refuses trailing text such as 2x. PVST=0x2
        // passes with value 2 and all 3 characters used; PVST=3 is above its limit of 2.
        if (!number || used != text.size() || value > found->second.high)
            return ToolCli::UsageError(run, "planner: " + found->first + " takes 0 to " +
                                                std::to_string(found->second.high) + ", not " + text);
        changes.emplace_back(&found->second, static_cast<DWORD>(value));
    }
    // Listing needs the started device as much as setting does, so this comes before the two ways
    // part.
    if (std::filesystem::path folder = DeviceFolder(); !StartDevice(folder))
        return Fail(run, DeviceFolder().string(), "the device cannot be opened");
    if (changes.empty()) {
        for (const auto& [name, option] : kPlannerOptions) {
            // An option missing from the registry is shown as not set, rather than with the
            // default that the help text names.
            std::optional<DWORD> value = ReadRegistryDword(HKEY_CURRENT_USER, kPlannerKey, option.value);
            run.out << name << "=" << (value ? std::to_string(*value) : std::string("(not set)")) << "\n";
        }
        return 0;
    }
    // The values are written in the order given. The first failure ends the command, so earlier
    // values stay written and no reload is requested.
    for (const auto& [option, value] : changes)
        if (!WriteRegistryDword(HKEY_CURRENT_USER, kPlannerKey, option->value, value))
            return Fail(run, "HKCU\\Software\\Varnow\\Daylark\\Env", "the registry cannot be written (store busy?)");
    AskTodayScreenToReload(run);
    return 0;
}

// Words accepted by --as and the creator each stands for; the transformer on that option turns the
// word into the enum value.
const std::map<std::string, EnvCreator> kCreators = {{"tunewell", EnvCreator::SettingsProgram},
                                                     {"today", EnvCreator::TodayItem}};

} // namespace

int RunSettingsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ToolCli::Run run {out, err};
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp("noonlit-settings", kAbout);
    // Exactly one subcommand must be given, so a bare call is a usage error.
    app->require_subcommand(1);

    // The options below write into this object by reference during parsing. The callback holds the
    // pointer rather than a copy of the values, which are still empty when it is registered.
    auto dump = std::make_shared<DumpArgs>();
    CLI::App* dumpCommand = ToolCli::AddCommand(
        *app, run, "dump",
        "Print every section: the item list, schedule, weather with its eight day records, owner, alarm and "
        "the shortcuts in use, as the Today item reads them (fields past the end of a short file show their "
        "defaults).",
        [dump](ToolCli::Run& r) { return Dump(r, *dump); });
    dumpCommand->add_option("path", dump->path, "the settings file")->required()->type_name("PATH");
    dumpCommand->add_flag("--json", dump->json, "one JSON object: items, schedule, weather, owner, alarm, shortcuts");

    auto create = std::make_shared<CreateArgs>();
    CLI::App* createCommand = ToolCli::AddCommand(
        *app, run, "create",
        "Write a new default file (12537 bytes) as the settings program Tunewell (weather period 0) or the "
        "Today item (period 1) creates it, replacing any old one.",
        [create](ToolCli::Run& r) { return Create(r, *create); });
    createCommand->add_option("path", create->path, "the settings file")->required()->type_name("PATH");
    createCommand->add_option("--as", create->creator, "who creates it")
        ->required()
        ->transform(CLI::CheckedTransformer(kCreators))
        ->type_name("tunewell|today");

    auto set = std::make_shared<SetArgs>();
    CLI::App* setCommand = ToolCli::AddCommand(
        *app, run, "set",
        "Change plain fields of a well-formed file; only the sections they belong to are written. Numbers "
        "are decimal or 0x hexadecimal and must lie in their field's range; text is UTF-8 and is cut to its "
        "field (a line feed in owner.text becomes CR LF). A running Today screen reloads afterwards.",
        [set](ToolCli::Run& r) { return Set(r, *set); });
    setCommand->add_option("path", set->path, "the settings file")->required()->type_name("PATH");
    setCommand->add_option("assignments", set->assignments, "the fields to change")->required()
        ->type_name("FIELD=VALUE...");
    // The field list comes from the same table that ApplySetting searches, so the help and the
    // accepted names agree.
    setCommand->footer("Fields:\n" + SettingNames());

    auto planner = std::make_shared<std::vector<std::string>>();
    CLI::App* plannerCommand = ToolCli::AddCommand(*app, run, "planner", PlannerHelp(),
                                                   [planner](ToolCli::Run& r) { return Planner(r, *planner); });
    // This option is not marked as required, because planner without assignments is the request to
    // list the options.
    plannerCommand->add_option("assignments", *planner, "the options to set")->type_name("NAME=VALUE...");

    return ToolCli::Execute(*app, args, run);
}
