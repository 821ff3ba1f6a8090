// noonlit-settings: reads and changes the settings file VAro.dat of the Today item, on the host or
// inside a device.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "settings/envfile/env_layout.h"
#include "tools/noonlit-settings/settings_access.h"
#include "tools/noonlit-settings/settings_report.h"

namespace {

// Exit codes that scripts can tell apart: 1 when the file work failed, 2 when the command line was
// wrong. Success is a plain 0.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The field list is put in through the single %s from SettingNames, so the help follows the table
// that set uses. A literal percent sign added to this text must be doubled.
void PrintHelp(FILE* out)
{
    std::fprintf(out,
        "usage: noonlit-settings dump [--json] PATH\n"
        "       noonlit-settings create PATH --as tunewell|today\n"
        "       noonlit-settings set PATH FIELD=VALUE...\n"
        "       noonlit-settings --help\n"
        "\n"
        "Reads and changes VAro.dat, the settings file of the Noonlit Today item.\n"
        "\n"
        "PATH is a device path when it starts with a backslash, for example\n"
        "  '\\Program Files\\Noonlit\\VAro.dat'\n"
        "resolved in the device folder $NOONLIT_DEVICE (default ~/.local/share/noonlit/device)\n"
        "through the device's file system, so a file that the settings program or the weather\n"
        "updater holds cannot be read or changed meanwhile. Any other PATH is a host file.\n"
        "\n"
        "dump     prints every section: the item list, schedule, weather with its eight day\n"
        "         records, owner, alarm and the shortcuts in use, as the Today item reads them\n"
        "         (fields past the end of a short file show their defaults). --json prints one\n"
        "         object with the keys items, schedule, weather, owner, alarm and shortcuts.\n"
        "create   writes a new default file (12537 bytes) as the settings program Tunewell\n"
        "         (weather period 0) or the Today item (period 1) creates it, replacing any old one.\n"
        "set      changes plain fields of a well-formed file; only the sections they belong to\n"
        "         are written. Numbers are decimal or 0x hexadecimal; text is UTF-8 and is cut to\n"
        "         its field (a line feed in owner.text becomes CR LF). Fields:\n"
        "%s"
        "\n"
        "Exit status: 0 done, 1 the file could not be read, created or changed, 2 usage.\n",
        SettingNames().c_str());
}

// Returns the exit code, so a caller can report and leave in one statement. It writes to stderr,
// which keeps messages out of a report that is piped from stdout.
int Usage(const char* problem)
{
    std::fprintf(stderr, "noonlit-settings: %s\n(see noonlit-settings --help)\n", problem);
    return kExitUsage;
}

int Fail(const std::string& path, const std::string& error)
{
    std::fprintf(stderr, "noonlit-settings: %s: %s\n", path.c_str(), error.c_str());
    return kExitFailure;
}

// Reads the whole file, checks its header, decodes it and only then prints, so a failure leaves
// stdout empty.
int Dump(const std::vector<std::string>& args)
{
    bool json = false;
    std::string path;
    for (const std::string& arg : args) {
        // The option may stand before or after PATH. Each other word counts as a path, and a
        // second one is a usage error.
        if (arg == "--json")
            json = true;
        else if (path.empty())
            path = arg;
        else
            return Usage("dump takes one PATH");
    }
    if (path.empty())
        return Usage("dump needs a PATH");
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadSettingsFile(path, bytes, error))
        return Fail(path, error);
    // The header is checked before decoding, because bytes of another kind of file would otherwise
    // be reported as settings. The length is not checked here: a short file with a good header can
    // still be dumped.
    switch (CheckEnvHeader(bytes)) {
    case EnvHeader::Valid:      break;
    case EnvHeader::BadMagic:   return Fail(path, "not a settings file (the magic is not NLENV)");
    case EnvHeader::BadVersion: return Fail(path, "not a settings file (the version is not 1)");
    }
    EnvSettings settings = DecodeEnvFile(bytes);
    // The text report gets the byte count separately, as it tells the reader whether the file was
    // short; the JSON report does not mention the size.
    std::string report = json ? SettingsJson(settings) : SettingsText(settings, bytes.size());
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 0;
}

int Create(const std::vector<std::string>& args)
{
    // The order is fixed: args[0] is the path, args[1] the option and args[2] the creator. The
    // size is tested first, so args[1] is not read when it is absent.
    if (args.size() != 3 || args[1] != "--as")
        return Usage("create needs PATH --as tunewell|today");
    // Settled before the file is touched, so a misspelt creator name leaves an existing file as it
    // was.
    EnvCreator creator;
    if (args[2] == "tunewell")
        creator = EnvCreator::SettingsProgram;
    else if (args[2] == "today")
        creator = EnvCreator::TodayItem;
    else
        return Usage("--as takes tunewell or today");
    std::string error;
    if (!CreateSettingsFile(args[0], creator, error))
        return Fail(args[0], error);
    return 0;
}

int Set(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return Usage("set needs PATH and at least one FIELD=VALUE");
    // Everything after PATH goes over in one call. With "set P a=1 b=2", args has three entries
    // and two of them are assignments. One bad assignment therefore stops the whole change before
    // anything is written.
    std::vector<std::string> assignments(args.begin() + 1, args.end());
    std::string error;
    if (!ChangeSettingsFile(args[0], assignments, error))
        return Fail(args[0], error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // This test also makes argv + 2 below a valid start: with only a command given, argc is 2 and
    // args is empty.
    if (argc < 2)
        return Usage("no command");
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    // Help that was asked for goes to stdout with status 0, unlike a usage error.
    if (command == "--help" || command == "-h" || command == "help") {
        PrintHelp(stdout);
        return 0;
    }
    if (command == "dump")
        return Dump(args);
    if (command == "create")
        return Create(args);
    if (command == "set")
        return Set(args);
    return Usage(("unknown command: " + command).c_str());
}
