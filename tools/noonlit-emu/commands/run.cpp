// tools/noonlit-emu/commands/run.cpp: noonlit-emu run PATH [ARGS...].
#include <memory>
#include <ostream>

#include "device/base/codepage.h"
#include "tools/noonlit-emu/emu_command.h"

namespace {

int RunProgram(ToolCli::Run& run, const std::vector<std::string>& words)
{
    if (words.empty() || words[0].empty())
        return ToolCli::UsageError(run, "run: the program's device path is missing");
    if (words[0][0] == '-')
        return ToolCli::UsageError(run, "run: unknown option " + words[0]);
    // The command line is the arguments joined by spaces, passed whole as the shell passes it.
    std::string line;
    for (size_t i = 1; i < words.size(); ++i)
        line += (i > 1 ? " " : "") + words[i];
    DWORD pid = StartDeviceProgram(run, Utf8ToWide(words[0]), Utf8ToWide(line));
    if (!pid)
        return 1;
    run.out << pid << "\n";
    return 0;
}

} // namespace

void RegisterRunCommand(Emu& emu)
{
    auto command = std::make_shared<CLI::App*>(nullptr);
    *command = emu.Command(
        "run",
        "Start the device program PATH as the shell would (its module path set, ARGS as its command line, its "
        "output to log/programs.out) and print its process id. Example: noonlit-emu run "
        "'\\Program Files\\Noonlit\\Skyfetch.exe' AUTOSYNC",
        [command](ToolCli::Run& run) { return RunProgram(run, (*command)->remaining()); });
    // Everything from PATH on is the program's, options included.
    (*command)->prefix_command()->fallthrough(false);
}
