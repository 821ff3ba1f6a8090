// item/planner_launch.h: what a tap on the schedule panel starts: the "-SHOW" command lines for
// the maker's planner Daylark and map program Roamchart, their delivery (to a running copy
// through the shared memory "DLSHARED" and "MSGVARNOWAPP" code 0x1043A, else by starting the
// program with it), and the alarm program Chimewell.
#pragma once

#include <string>

#include "device/base/wintypes.h"
#include "item/current_moment.h"
#include "item/hot_spot.h"

inline constexpr WPARAM kCodeCommandWaits = 0x1043A;
inline constexpr DWORD kSharedCommandBytes = 1024;

// Both empty when unknown; up to 128 characters each.
struct ProgramPaths {
    std::u16string map;
    std::u16string planner;
};

// The map program from "Roamchart\Path", else "Roamchart_Trial\Path"; without one, the planner
// from "Daylark\Path" (kept as it was when a map program is found). Paths naming missing files
// count as empty.
void LookUpProgramPaths(ProgramPaths& paths);
// The command line for a tap on SPOT: the node's line, or the block's mark without a node, or the
// date line by TAPTARGET (1..6; any other but 0 is the month view). Today is NOW's date.
std::u16string CommandLineFor(const HotSpot& spot, int tapTarget, const CurrentMoment& now);
// To a running map program, else a new map program, else a running planner, else a new planner;
// nothing when none is there.
void DeliverCommandLine(ProgramPaths& paths, const std::u16string& commandLine);
// Starts the alarm program named by "Chimewell\Path" with an empty command line when the file
// exists.
void StartAlarmProgram();
