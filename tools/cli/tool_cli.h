// tools/cli/tool_cli.h: the command line of every Noonlit tool, over CLI11. Every command answers
// -h/--help, the program answers --version, options take "--opt VALUE" and "--opt=VALUE", and a bad
// command line (unknown option or command, missing or bad value) is one line on standard error
// naming the fault, with exit code 2.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace ToolCli {

inline constexpr int kUsageError = 2;

// The outcome of one run: the streams the commands write to and the exit code their action left.
struct Run {
    Run(std::ostream& o, std::ostream& e) : out(o), err(e) {}

    std::ostream& out;
    std::ostream& err;
    int code = 0;
    std::string program;   // set by Execute, for UsageError's line
};

// A program NAME ("noonlit-emu") described by ABOUT, with the common flags.
std::unique_ptr<CLI::App> MakeApp(const std::string& name, const std::string& about);

// Adds command NAME to PARENT; ACTION runs when the command line chose it, and its result becomes
// the exit code. The returned command takes the command's options and arguments.
CLI::App* AddCommand(CLI::App& parent, Run& run, const std::string& name, const std::string& about,
                     std::function<int(Run&)> action);

// Parses ARGS (without the program name) and runs the chosen action. Help and version go to
// RUN.out with 0; a bad command line gives one line on RUN.err and kUsageError.
int Execute(CLI::App& app, const std::vector<std::string>& args, Run& run);

// A usage error found by an action after parsing (a value out of range, a bad date): one line
// "PROGRAM: MESSAGE" on RUN.err; returns kUsageError.
int UsageError(Run& run, const std::string& message);

// The checks of common values, for ->check(): a date YYYY-MM-DD that exists, a MM-DD that exists
// in a leap year.
extern const CLI::Validator kDate;
extern const CLI::Validator kMonthDay;

} // namespace ToolCli
