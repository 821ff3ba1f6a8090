// tools/noonlit-pim/pim_commands.h: noonlit-pim puts appointments, tasks, contacts and
// categories on a device through the Pocket Outlook object model, as the planner does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit status: 0 done, 1 the device or the object model failed, 2 bad usage.
int RunPimTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
