// item/appointment_lines.h: the appointment block of the schedule panel: which appointments the
// appointment range shows, and the two lines of each.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "item/current_moment.h"
#include "pimvale/records.h"

struct _stAptNode;
class PimLink;
class HotSpotTable;
struct PlannerOptions;

// Timed, ends on today's date before now.
bool AppointmentEnded(const _stAptNode& node, const CurrentMoment& now);
// Starts strictly after now.
bool AppointmentStartsLater(const _stAptNode& node, const CurrentMoment& now);

// The appointments the range option shows, in the order found, scanning from today:
//   1 today's that have not ended; 2, 3, 4 the same over 2, 3 or 7 days with each multi-day
//   appointment once; 0 up to 30 days, ending with the first timed one that has not begun;
//   any other value nothing. The nodes stay the library's.
std::vector<const _stAptNode*> SelectAppointments(PimLink& pim, int range, const CurrentMoment& now);
// The same into SELECTION, emptied first (its storage is kept for the next call).
void SelectAppointments(PimLink& pim, int range, const CurrentMoment& now,
                        std::vector<const _stAptNode*>& selection);

// The subject line's text and the time line's text as drawn.
std::u16string AppointmentSubjectText(const _stAptNode& node, int privateMode);
std::u16string AppointmentTimeText(const _stAptNode& node, int twelveHour, int privateMode);

// What drawing one appointment needs.
struct AppointmentPen {
    HDC hdc = nullptr;
    int x0 = 0;
    int right = 0;                     // R
    int lineHeight = 0;
    HFONT listFont = nullptr;
    HIMAGELIST kindMarks = nullptr;
    HDC bullets = nullptr;
    COLORREF textColor = 0;
    const PlannerOptions* planner = nullptr;
    HotSpotTable* hotSpots = nullptr;
};

// The texts of one appointment's two lines as drawn, kept between paints: they are made again
// only when the node's contents, the planner's options, the font or the widths they were fitted
// into change.
struct AppointmentTexts {
    bool made = false;
    _stAptNode node {};                // what the texts were made from
    int twelveHour = -1;
    int privateMode = -1;
    HFONT font = nullptr;
    int subjectRoom = -1;              // the widths the texts were fitted into
    int timeRoom = -1;
    std::u16string subject;            // fitted
    int subjectWidth = 0;              // the kept characters' width
    std::u16string times;              // fitted
};

// Draws NODE's two lines with line 1 at TOP; the top of the line after it. KEPT, when given,
// holds the texts of an earlier paint of the same place and is brought up to date.
int DrawAppointment(const AppointmentPen& pen, const _stAptNode& node, int top,
                    AppointmentTexts* kept = nullptr);
