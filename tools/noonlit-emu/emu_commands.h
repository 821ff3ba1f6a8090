// tools/noonlit-emu/emu_commands.h: the emulator's commands, callable from tests.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// ARGS without the program name: [--device DIR] COMMAND ARGS...
int RunEmulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
