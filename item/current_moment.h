// item/current_moment.h: the item's notion of now, CurrentMoment, and its daylight-saving switch.
#pragma once

// The local date and time at the last time check; all zero until the schedule panel is loaded.
// The schedule panel takes this day as today and this time as now everywhere.
struct CurrentMoment {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    int nHour = 0;
    int nMinute = 0;
    int nWeekday = 0;      // 0 Sunday .. 6 Saturday

    bool SameDay(const CurrentMoment& other) const
    {
        return nYear == other.nYear && nMonth == other.nMonth && nDay == other.nDay;
    }
};

// Exported as data: nonzero applies the zone's daylight-saving rule in ReadCurrentMoment.
extern int g_bUseDST;

// The local clock read, turned into seconds since 1 January 1970 (UTC) with the device's time
// zone and back into local calendar fields; both directions apply daylight saving only while
// g_bUseDST is nonzero.
CurrentMoment ReadCurrentMoment();
