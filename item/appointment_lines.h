// item/appointment_lines.h: the appointment block of the schedule panel: which appointments the
// appointment range shows, and the two lines of each.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "item/current_moment.h"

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

// Draws NODE's two lines with line 1 at TOP; the top of the line after it.
int DrawAppointment(const AppointmentPen& pen, const _stAptNode& node, int top);
