// tools/noonlit-pim/pim_args.h: the item options a command line gave noonlit-pim (--name VALUE
// options, flags), and the dates and patterns they carry.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device/com/variant_time.h"

struct PimArgs {
    std::map<std::string, std::vector<std::string>> options; // --name VALUE (repeatable)
    std::vector<std::string> flags;                          // --name without a value
    bool Has(const std::string& name) const;
    std::optional<std::string> Get(const std::string& name) const;
};

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM" as a local DATE.
std::optional<DATE> ParseWhen(const std::string& text);
std::string FormatWhen(DATE date, bool withTime);
// "MO,WE" as OlDaysOfWeek bits; 0 for anything else.
long ParseWeekdays(const std::string& text);
std::string FormatWeekdays(long mask);
