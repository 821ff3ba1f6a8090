// tools/noonlit-cal/main.cpp: noonlit-cal, a Korean calendar for the terminal. Today's date
// comes from the device clock and time zone.
#include <iostream>
#include <string_view>
#include <vector>

#include "pimvale/pimvale.h"
#include "tools/noonlit-cal/cal_commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    YearMonthDay today{};
    PVL_GetToday(today.year, today.month, today.day);
    return RunCal(args, today, std::cout, std::cerr);
}
