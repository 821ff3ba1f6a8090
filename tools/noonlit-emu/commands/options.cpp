// tools/noonlit-emu/commands/options.cpp: noonlit-emu options ITEM.
#include <memory>
#include <ostream>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/today/today_shell.h"
#include "tools/noonlit-emu/emu_command.h"

namespace {

// Asks the Today screen for an item's options dialog and learns the outcome from the "today" log.
// After the request it waits up to 10 seconds for new log text, and that text decides between a
// refusal, a dialog that has already closed and one that is still open.
int Options(ToolCli::Run& run, const std::string& item)
{
    // Measured before the request: taken later, it could already include the shell's answer, which
    // would then be skipped. Answers to earlier requests lie before this point and are ignored.
    size_t skip = ReadDeviceLog("today").size();
    if (!ScreenRunning(run))
        return 1;
    if (!Today::RequestItemOptions(Utf8ToWide(item))) {
        run.err << "no Today item " << item << "\n";
        return 1;
    }
    // The shell logs "ITEM: options..." when it opens the dialog or refuses.
    std::string seen;
    bool answered = WaitFor([&] {
        std::string log = ReadDeviceLog("today");
        // substr throws when its start is past the end, so a log that has become shorter counts as
        // having no new text.
        seen = log.size() > skip ? log.substr(skip) : std::string();
        return seen.find(": options") != std::string::npos;
    }, 10000);
    if (!answered) {
        run.err << "the Today screen did not answer; see noonlit-emu log today\n";
        return 1;
    }
    // A line such as "Noonview: options..." ends the wait through ": options" but contains neither
    // of these texts, so it falls through to the open case.
    if (seen.find("options: ") != std::string::npos || seen.find("options refused") != std::string::npos) {
        run.err << "the options of " << item << " cannot be shown; see noonlit-emu log today\n";
        return 1;
    }
    // Judged from the text the wait ended with; a dialog that closes later is still reported as
    // open.
    if (seen.find("options ended with ") != std::string::npos) {
        run.out << "the options of " << item << " opened and closed at once\n";
        return 0;
    }
    run.out << "the options of " << item << " are open; close them with noonlit-emu press 1 (OK) or 2 (Cancel)\n";
    return 0;
}

} // namespace

void RegisterOptionsCommand(Emu& emu)
{
    auto item = std::make_shared<std::string>();
    CLI::App* command = emu.Command(
        "options",
        "Ask the Today screen to open the options dialog of ITEM (a subkey of HKLM\\Software\\Microsoft\\Today\\Items "
        "with Options 1). The dialog stays open until a button is pressed (noonlit-emu press ID, or a tap).",
        [item](ToolCli::Run& run) { return Options(run, *item); });
    command->add_option("item", *item, "the item's name")->required()->type_name("ITEM");
}
