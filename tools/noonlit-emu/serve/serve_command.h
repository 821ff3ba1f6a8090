// tools/noonlit-emu/serve/serve_command.h: noonlit-emu serve [--port N] [--listen ADDRESS].
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

inline constexpr int kServeDefaultPort = 8240;

// Serves the device in use until SIGINT or SIGTERM; 0 after a clean stop, 1 when it cannot
// serve, 2 for bad arguments.
int ServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
