// tools/noonlit-emu/emu_commands.h: the emulator's command line, callable from tests.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// ARGS without the program name: [--device DIR] COMMAND ARGS...; the exit code.
int RunEmulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
