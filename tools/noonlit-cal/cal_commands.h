// tools/noonlit-cal/cal_commands.h: the commands of noonlit-cal, a Korean calendar for the
// terminal: month view, solar → lunar, lunar → solar, and countdowns to a date.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/noonlit-cal/date_arg.h"

// Today's date, asked only by the commands that need it (month, dday).
using TodayFn = std::function<YearMonthDay()>;

// Runs the command ARGS (the words after the program name); writes results to OUT and messages
// to ERR; COLOUR marks Sundays, holidays and today with terminal colours. Exit status: 0 done,
// 1 a date it cannot use, 2 a bad command line.
int RunCal(const std::vector<std::string>& args, const TodayFn& today, bool colour, std::ostream& out,
           std::ostream& err);

// The month's calendar: Korean weekday headings, each day with its lunar date and holiday,
// TODAY in brackets when it falls in the month. The month lies in 1845..2040. With COLOUR,
// Sundays and holidays are red and today is reversed.
std::string MonthView(int year, int month, const YearMonthDay& today, bool colour = false);

// Terminal columns of UTF-8 text, by the characters' East Asian width (Hangul two, combining
// marks none).
int DisplayWidth(std::string_view text);
