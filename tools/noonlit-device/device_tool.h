// tools/noonlit-device/device_tool.h: the noonlit-device commands, callable from tests.
// Every command answers --help; errors go to ERR with exit code 1, usage errors with 2.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// ARGS without the program name: [--device DIR] COMMAND ARGS...
int RunDeviceTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The commands of each area; ARGS start after the command word.
int RegistryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int FilesCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err);
int ClockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

bool WantsHelp(const std::vector<std::string>& args);
