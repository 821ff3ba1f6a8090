// noonlit-settings: reads and changes the settings file VAro.dat of the Today item, on the host or
// inside a device, and the planner's options in the device's registry.
#include <iostream>
#include <string>
#include <vector>

#include "tools/noonlit-settings/settings_commands.h"

int main(int argc, char** argv)
{
    int rc = RunSettingsTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
