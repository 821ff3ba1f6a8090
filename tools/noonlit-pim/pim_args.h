// tools/noonlit-pim/pim_args.h: the command line of noonlit-pim: words, --name VALUE options,
// flags, and the dates and patterns they carry.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device/com/variant_time.h"

struct PimArgs {
    std::vector<std::string> words;                          // command words, in order
    std::map<std::string, std::vector<std::string>> options; // --name VALUE (repeatable)
    std::vector<std::string> flags;                          // --name without a value
    bool Has(const std::string& name) const;
    std::optional<std::string> Get(const std::string& name) const;
};

// Options that take no value; every other --name takes the next argument.
// nullopt (with the reason in error) for an option without its value.
std::optional<PimArgs> ParsePimArgs(const std::vector<std::string>& args, std::string& error);

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM" as a local DATE.
std::optional<DATE> ParseWhen(const std::string& text);
std::string FormatWhen(DATE date, bool withTime);
// "MO,WE" as OlDaysOfWeek bits; 0 for anything else.
long ParseWeekdays(const std::string& text);
std::string FormatWeekdays(long mask);
