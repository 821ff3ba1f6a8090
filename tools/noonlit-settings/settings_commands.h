// tools/noonlit-settings/settings_commands.h: the noonlit-settings command line, callable from tests.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// ARGS without the program name; the exit code (0 done, 1 not done, 2 a bad command line).
int RunSettingsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
