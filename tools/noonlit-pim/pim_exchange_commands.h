// tools/noonlit-pim/pim_exchange_commands.h: noonlit-pim's import and export of iCalendar and
// vCard files.
#pragma once

#include "tools/cli/tool_cli.h"

void AddExchangeCommands(CLI::App& app, ToolCli::Run& run);
