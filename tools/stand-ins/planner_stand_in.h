// tools/stand-ins/planner_stand_in.h: the maker's planner Daylark and map program Roamchart, as
// far as the Today item relies on them. Each owns one window of its class ("DAYLARK",
// "ROAMCHART") and logs, to its log channel ("daylark", "roamchart"), every command line it gets:
//   "start: CMDLINE"   the command line it was started with;
//   "shared: CMDLINE"  what "DLSHARED" held when "MSGVARNOWAPP" with 0x1043A arrived.
// A second start hands its command line to the running copy the same way and ends.
#pragma once

#include "device/base/wintypes.h"

struct PlannerKind {
    const char16_t* windowClass;       // "DAYLARK"
    const char16_t* title;             // "Daylark"
    const char* channel;               // "daylark"
};

int RunPlannerStandIn(const PlannerKind& kind, HINSTANCE instance, LPWSTR commandLine);
