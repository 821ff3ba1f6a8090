// tools/noonlit-cal/main.cpp: noonlit-cal, a Korean calendar for the terminal. Today's date
// comes from the device clock and time zone, read only by the commands that need it.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "pimvale/pimvale.h"
#include "tools/noonlit-cal/cal_commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto today = [] {
        YearMonthDay now {};
        PVL_GetToday(now.year, now.month, now.day);
        return now;
    };
    int rc = RunCal(args, today, isatty(STDOUT_FILENO) == 1, std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
