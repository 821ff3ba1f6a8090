// tools/calendar-exchange/ics_reader.h: an iCalendar text (RFC 5545, lunar rules of RFC 7529) read
// into exchange records with libical.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/calendar-exchange/exchange_model.h"

struct IcsReadOptions {
    std::string deviceZone = "Asia/Seoul";   // the zone of floating times and of the results
    LunarConversion lunar;                   // for lunar anniversaries; both functions needed
};

struct IcsReadResult {
    bool readable = false;                   // false: not an iCalendar text at all (see error)
    std::string error;
    ExchangeCalendar calendar;
    std::vector<ExchangeProblem> problems;   // items left out or taken in part, with the reason
};

// Reads every VEVENT and VTODO of the text (several calendars in a row included). An event whose
// rule is RSCALE=DANGI yearly, or that carries the anniversary mark, becomes an anniversary.
// What the device cannot hold leaves its item out with a problem naming the UID and the reason.
// An item without a UID is kept under one made from its text (the same for the same text).
IcsReadResult ReadIcs(std::string_view text, const IcsReadOptions& options);
