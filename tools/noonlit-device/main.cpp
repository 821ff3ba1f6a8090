// tools/noonlit-device/main.cpp: the noonlit-device program.
#include <iostream>
#include <string>
#include <vector>

#include "tools/noonlit-device/device_tool.h"

// Passes the arguments after the program name to RunDeviceTool and returns its exit code.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunDeviceTool(args, std::cout, std::cerr);
}
