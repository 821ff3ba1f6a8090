// settings/tunewell/command_line.h: the settings program's one switch.
#pragma once

#include <string_view>

// Whether the command line asks for no refresh request: "-NOREFRESH" in any case, the whole line.
bool IsNoRefreshCommandLine(std::u16string_view commandLine);
