// tools/noonlit-emu/emu_commands.h: the emulator's commands, callable from tests.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// ARGS without the program name: [--device DIR] COMMAND ARGS...
int RunEmulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Puts the device's own programs on the device as link files to the build outputs in BIN:
// \Windows\explorer.exe and the stand-ins.
bool InstallDevicePrograms(const std::filesystem::path& bin, std::ostream& err);
