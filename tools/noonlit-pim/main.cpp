// tools/noonlit-pim/main.cpp: noonlit-pim, the device's Pocket Outlook data from the terminal.
#include <iostream>

#include "tools/noonlit-pim/pim_commands.h"

int main(int argc, char** argv)
{
    return RunPimTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
