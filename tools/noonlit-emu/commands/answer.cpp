// tools/noonlit-emu/commands/answer.cpp: noonlit-emu answer msgbox|color|file ..., answers for the
// next message box, colour chooser or file dialog of the device.
#include <map>
#include <memory>
#include <ostream>

#include "device/base/codepage.h"
#include "device/ui/answer_queue.h"
#include "device/ui/common_dialogs.h"
#include "device/ui/message_box.h"
#include "tools/noonlit-emu/emu_command.h"

namespace {

// Turns words of the command line into queued answers, with one subcommand for each kind of
// dialog. The parser checks the argument and stores it in a variable held by a shared pointer; the
// subcommand's callback reads it later, calls the matching queue function and lets Queued turn the
// result into a message and an exit code. The button names stand for the standard dialog ids, IDOK
// (1) to IDNO (7), which is why plain digits in that range are accepted too.
const std::map<std::string, int> kButtons = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"abort", IDABORT},
                                             {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                                             {"no", IDNO}};

// The caller's queue call has already run when this is entered, and ok is its result; what is
// printed only on success.
int Queued(ToolCli::Run& run, bool ok, const std::string& what)
{
    if (!ok) {
        run.err << "the answer cannot be queued (store.db)\n";
        return 1;
    }
    run.out << "queued " << what << "\n";
    return 0;
}

void AddMessageBox(Emu& emu, CLI::App& answer)
{
    // The parser writes to this int after the function has returned, so it cannot be a local
    // variable; the copy of the pointer in the callback keeps it alive.
    auto button = std::make_shared<int>(0);
    CLI::App* command = emu.Command(
        answer, "msgbox", "Answer the next message box with a button.", [button](ToolCli::Run& run) {
            return Queued(run, QueueMessageBoxAnswer(*button), "button " + std::to_string(*button));
        });
    command->add_option("button", *button, "ok, cancel, yes, no, abort, retry, ignore, or a button id 1 to 7")
        ->required()
        ->transform(CLI::Validator(
            [](std::string& text) -> std::string {
                // A transform may rewrite the text before it is converted to int: "yes" becomes
                // "6" and is then read as 6. An empty return value means accepted. Names are
                // matched exactly, so "Yes" is refused.
                auto named = kButtons.find(text);
                if (named != kButtons.end()) {
                    text = std::to_string(named->second);
                    return {};
                }
                // Just one digit is allowed, so "07" and "12" are refused although both would
                // convert to int.
                bool number = text.size() == 1 && text[0] >= '1' && text[0] <= '7';
                return number ? std::string() : "not a button (ok, cancel, yes, no, abort, retry, ignore, 1 to 7): " + text;
            },
            "BUTTON"))
        ->type_name("ID|yes|no|ok|cancel");
}

void AddColor(Emu& emu, CLI::App& answer)
{
    auto color = std::make_shared<std::string>();
    CLI::App* command = emu.Command(
        answer, "color", "Answer the next colour chooser with OK and a colour, or with Cancel.",
        [color](ToolCli::Run& run) {
            // Has to come before the conversion: "cancel" starts with the hex digits c and a, so
            // stoul would quietly read it as 0xCA.
            if (*color == "cancel")
                return Queued(run, QueueChooseColorCancel(), "cancel");
            // Cannot throw, as the check below lets through only 0x and six hex digits; base 16
            // accepts the prefix.
            COLORREF value = static_cast<COLORREF>(std::stoul(*color, nullptr, 16));
            return Queued(run, QueueChooseColorAnswer(value), "colour " + *color);
        });
    command->add_option("color", *color, "0xBBGGRR, or cancel")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Exactly 8 characters are needed, so a short form such as 0xFF is refused; pure
                // red is 0x0000FF, since red is the lowest byte.
                bool hex = text.size() == 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                           text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
                return hex || text == "cancel" ? std::string() : "not a colour 0xBBGGRR: " + text;
            },
            "0xBBGGRR"))
        ->type_name("0xBBGGRR|cancel");
}

void AddFile(Emu& emu, CLI::App& answer)
{
    auto path = std::make_shared<std::string>();
    auto cancel = std::make_shared<bool>(false);
    CLI::App* command = emu.Command(
        answer, "file", "Answer the next file dialog (open or save) with OK and a device path, or Cancel.",
        [path, cancel](ToolCli::Run& run) {
            if (*cancel)
                return Queued(run, QueueFileDialogCancel(), "cancel");
            // An empty path can still arrive as a quoted empty argument, so it is tested before
            // its first character is read. A host path such as /tmp/me.jpg is refused here.
            if (path->empty() || (*path)[0] != '\\')
                return ToolCli::UsageError(run, "answer file: not a device path (\\Folder\\File): " + *path);
            return Queued(run, QueueFileDialogAnswer(Utf8ToWide(*path)), "file " + *path);
        });
    CLI::Option* given = command->add_option("path", *path, "a device path such as '\\My Documents\\me.jpg'")
                             ->type_name("PATH");
    command->add_flag("--cancel", *cancel, "answer with Cancel")->excludes(given);
    // Exactly one of path and --cancel has to be given. The path is not marked as required,
    // because --cancel takes its place.
    command->require_option(1);
}

} // namespace

void RegisterAnswerCommand(Emu& emu)
{
    CLI::App* answer = emu.app.add_subcommand("answer", "Queue an answer for the next message box, colour "
                                                        "chooser or file dialog of the device (oldest first).");
    answer->require_subcommand(1);
    AddMessageBox(emu, *answer);
    AddColor(emu, *answer);
    AddFile(emu, *answer);
}
