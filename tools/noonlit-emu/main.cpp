// tools/noonlit-emu/main.cpp: the noonlit-emu program.
#include <iostream>

#include "tools/noonlit-emu/emu_commands.h"

// Hands the arguments after the program name to RunEmulator and flushes standard output before
// returning its code.
int main(int argc, char** argv)
{
    int rc = RunEmulator(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
