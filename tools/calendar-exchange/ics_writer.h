// tools/calendar-exchange/ics_writer.h: exchange records written as an iCalendar text with libical.
#pragma once

#include <ctime>
#include <string>

#include "tools/calendar-exchange/exchange_model.h"

struct IcsWriteOptions {
    std::string deviceZone = "Asia/Seoul";   // the zone of every time written (with its VTIMEZONE)
    LunarConversion lunar;
    // Lunar anniversaries as RSCALE=DANGI rules, or as the solar dates of YEARS lunar years from
    // FIRSTYEAR on (for programs without lunar rules).
    bool lunarAsDates = false;
    int firstYear = 2000;                    // also the year of anniversaries without one
    int years = 10;
    std::time_t stamp = 0;                   // DTSTAMP, UTC
};

std::string WriteIcs(const ExchangeCalendar& calendar, const IcsWriteOptions& options);
