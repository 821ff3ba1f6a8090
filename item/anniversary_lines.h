// item/anniversary_lines.h: the anniversary block of the schedule panel: special anniversaries
// counted down to their next occurrence, the other anniversaries of the anniversary range, and
// the since/until line of a special anniversary with a base year.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "item/current_moment.h"
#include "pimvale/nodes.h"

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

    bool operator==(const AnniversaryEntry&) const = default;
};

// Days the anniversary range option scans: 0 one day, 1 seven, 3 twenty-nine, otherwise fourteen.
int AnniversaryRangeDays(int range);

// The listed anniversaries ordered by days left (equal values keep their insertion order, the
// special ones first): every special anniversary, counted from Pimvale's today, then the other
// anniversaries of the range's days from NOW's date. The nodes stay the library's.
std::vector<AnniversaryEntry> BuildAnniversaries(PimLink& pim, int range, const CurrentMoment& now);
// The same into LIST, emptied first (its storage is kept for the next call).
void BuildAnniversaries(PimLink& pim, int range, const CurrentMoment& now,
                        std::vector<AnniversaryEntry>& list);

// The entry's first line, and its base-date line (empty without one), as drawn.
std::u16string AnniversaryText(const AnniversaryEntry& entry);
std::u16string AnniversaryBaseText(const AnniversaryEntry& entry);

// The texts of one entry's lines as drawn, kept between paints: they are made again only when
// the entry, its node's contents, the font or the width they were fitted into change.
struct AnniversaryTexts {
    bool made = false;
    AnniversaryEntry entry {};         // what the texts were made from
    _stAnniversaryNode node {};
    HFONT font = nullptr;
    int room = -1;
    std::u16string first;              // fitted
    std::u16string second;             // fitted; empty without a base-date line
};

// Draws ENTRY's one or two lines from TOP; the top of the line after it. KEPT, when given,
// holds the texts of an earlier paint of the same place and is brought up to date.
int DrawAnniversary(const AppointmentPen& pen, const AnniversaryEntry& entry, int top,
                    AnniversaryTexts* kept = nullptr);
