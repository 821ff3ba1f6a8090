// tools/noonlit-cal/date_arg.h: the dates a user types: YYYY-MM-DD and YYYY-MM.
#pragma once

#include <optional>
#include <string_view>

struct YearMonthDay {
    int year;
    int month;
    int day;
};

// "YYYY-MM-DD": a year of 1 to 4 digits and a month and day of 1 or 2 digits, each part checked
// only for its form and its range (month 1..12, day 1..31); nothing else around them.
std::optional<YearMonthDay> ParseDateArg(std::string_view text);

// "YYYY-MM" in the same form; the day of the result is 1.
std::optional<YearMonthDay> ParseMonthArg(std::string_view text);
