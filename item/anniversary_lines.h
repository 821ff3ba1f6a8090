// item/anniversary_lines.h: the anniversary block of the schedule panel: special anniversaries
// counted down to their next occurrence, the other anniversaries of the anniversary range, and
// the since/until line of a special anniversary with a base year.
#pragma once

#include <string>
#include <vector>

#include "item/current_moment.h"

struct _stAnniversaryNode;
struct AppointmentPen;
class PimLink;

// One listed anniversary, made for one paint or height computation.
struct AnniversaryEntry {
    const _stAnniversaryNode* node = nullptr;
    int bFromFullList = 0;      // 1: a special anniversary from the full list
    int bCountdownValid = 0;    // nDaysLeft is meaningful
    int bSecondLine = 0;        // the base-date line is shown
    int nDaysLeft = 0;          // days to the next occurrence, 0 today
    int nBaseGap = 0;           // days from today to the base date, negative once it has passed
};

// Days the anniversary range option scans: 0 one day, 1 seven, 3 twenty-nine, otherwise fourteen.
int AnniversaryRangeDays(int range);

// The listed anniversaries ordered by days left (equal values keep their insertion order, the
// special ones first): every special anniversary, counted from Pimvale's today, then the other
// anniversaries of the range's days from NOW's date. The nodes stay the library's.
std::vector<AnniversaryEntry> BuildAnniversaries(PimLink& pim, int range, const CurrentMoment& now);

// The entry's first line, and its base-date line (empty without one), as drawn.
std::u16string AnniversaryText(const AnniversaryEntry& entry);
std::u16string AnniversaryBaseText(const AnniversaryEntry& entry);

// Draws ENTRY's one or two lines from TOP; the top of the line after it.
int DrawAnniversary(const AppointmentPen& pen, const AnniversaryEntry& entry, int top);
