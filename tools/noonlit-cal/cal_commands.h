// tools/noonlit-cal/cal_commands.h: the commands of noonlit-cal, a Korean calendar for the
// terminal: month view, solar → lunar, lunar → solar, and countdowns to a date.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/noonlit-cal/date_arg.h"

// Runs the command ARGS (the words after the program name) with TODAY as today's date; writes
// results to OUT and messages to ERR. Exit status: 0 done, 1 a date it cannot use, 2 bad usage.
int RunCal(const std::vector<std::string_view>& args, const YearMonthDay& today, std::ostream& out,
           std::ostream& err);

// The month's calendar: Korean weekday headings, each day with its lunar date and holiday,
// TODAY in brackets when it falls in the month. The month lies in 1845..2040.
std::string MonthView(int year, int month, const YearMonthDay& today);
