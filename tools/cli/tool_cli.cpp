// tools/cli/tool_cli.cpp: the tools' common CLI11 setup.
#include "tools/cli/tool_cli.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace ToolCli {

namespace {

constexpr const char* kVersion = "1.0";

bool ParseInt(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end;
}

bool Exists(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

// "PROGRAM: what went wrong", on one line: CLI11's own texts name the option or argument.
std::string OneLine(const CLI::App* app, const CLI::Error& e)
{
    const CLI::App* top = app;
    while (top->get_parent())
        top = top->get_parent();
    std::string text = e.what();
    // A word that is no command of a program that needs one is named as such.
    std::vector<std::string> left = app->remaining();
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !left.empty() && !app->get_subcommands({}).empty())
        text = "unknown command or argument: " + left.front();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return top->get_name() + ": " + text + " (see --help)\n";
}

} // namespace

const CLI::Validator kDate(
    [](std::string& text) -> std::string {
        int year = 0, month = 0, day = 0;
        bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      ParseInt(std::string_view(text).substr(0, 4), year) &&
                      ParseInt(std::string_view(text).substr(5, 2), month) &&
                      ParseInt(std::string_view(text).substr(8, 2), day);
        if (!shaped || year < 1601 || !Exists(year, month, day))
            return "not a date (YYYY-MM-DD): " + text;
        return {};
    },
    "YYYY-MM-DD", "date");

const CLI::Validator kMonthDay(
    [](std::string& text) -> std::string {
        int month = 0, day = 0;
        bool shaped = text.size() == 5 && text[2] == '-' && ParseInt(std::string_view(text).substr(0, 2), month) &&
                      ParseInt(std::string_view(text).substr(3, 2), day);
        if (!shaped || !Exists(2000, month, day))
            return "not a month and day (MM-DD): " + text;
        return {};
    },
    "MM-DD", "month-day");

std::unique_ptr<CLI::App> MakeApp(const std::string& name, const std::string& about)
{
    auto app = std::make_unique<CLI::App>(about, name);
    app->set_help_flag("-h,--help", "show this help and exit");
    app->set_version_flag("--version", name + " (Noonlit) " + kVersion, "show the version and exit");
    app->failure_message(OneLine);
    return app;
}

CLI::App* AddCommand(CLI::App& parent, Run& run, const std::string& name, const std::string& about,
                     std::function<int(Run&)> action)
{
    CLI::App* command = parent.add_subcommand(name, about);
    command->callback([&run, action = std::move(action)] { run.code = action(run); });
    return command;
}

int Execute(CLI::App& app, const std::vector<std::string>& args, Run& run)
{
    run.program = app.get_name();
    run.code = 0;
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::RuntimeError& e) {
        // Before ParseError, which it derives from: an action that told its reason and stopped.
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e, run.out, run.err);
        run.out.flush();
        return code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : kUsageError;
    } catch (const std::exception& e) {
        run.err << run.program << ": " << e.what() << "\n";
        return 1;
    }
    return run.code;
}

int UsageError(Run& run, const std::string& message)
{
    run.err << run.program << ": " << message << "\n";
    return kUsageError;
}

} // namespace ToolCli
