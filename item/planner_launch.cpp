// item/planner_launch.cpp: the schedule panel's command lines and their delivery.
#include "item/planner_launch.h"

#include <algorithm>

#include "device/sys/shared_memory.h"
#include "device/win/window_api.h"
#include "device/windows.h"
#include "item/entry/today_settings.h"
#include "item/program_launch.h"
#include "pimvale/nodes.h"
#include "pimvale/records.h"

namespace {

constexpr LPCWSTR kMapKey = u"Software\\Varnow\\Roamchart\\Path";
constexpr LPCWSTR kMapTrialKey = u"Software\\Varnow\\Roamchart_Trial\\Path";
constexpr LPCWSTR kPlannerKey = u"Software\\Varnow\\Daylark\\Path";
constexpr LPCWSTR kAlarmKey = u"Software\\Varnow\\Chimewell\\Path";

// The date line's view by the header tap target; 0 (the alarm program) has none.
const char16_t* DateLineView(int tapTarget)
{
    switch (tapTarget) {
    case 1: return u"APT@0";
    case 2: return u"APT@1";
    case 3: return u"APT@2";
    case 4: return u"APT@3";
    case 5: return u"TSK";
    case 6: return u"CTT@3";
    }
    return u"APT@3";
}

std::u16string ShowLine(const char16_t* view, int year, int month, int day, DWORD oid)
{
    return WideFormat(u"-SHOW %s, %d, %d, %d, %d", view, year, month, day, static_cast<int>(oid));
}

// Puts the command line at the start of "DLSHARED" and tells WINDOW, which reads it while it
// handles the message; then brings WINDOW's front popup forward.
void PassThroughSharedMemory(HWND window, const std::u16string& commandLine)
{
    HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSharedCommandBytes, u"DLSHARED");
    if (!mapping)
        return;
    if (auto* view = static_cast<char16_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))) {
        const size_t n = std::min(commandLine.size(), static_cast<size_t>(kSharedCommandBytes / 2 - 1));
        std::copy_n(commandLine.data(), n, view);
        view[n] = 0;
        SendMessageW(window, Item().appMessage, kCodeCommandWaits, 0);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) | 1));
}

} // namespace

void LookUpProgramPaths(ProgramPaths& paths)
{
    paths.map = ReadProgramPath(kMapKey);
    if (paths.map.empty())
        paths.map = ReadProgramPath(kMapTrialKey);
    if (paths.map.empty())
        paths.planner = ReadProgramPath(kPlannerKey);
}

std::u16string CommandLineFor(const HotSpot& spot, int tapTarget, const CurrentMoment& now)
{
    switch (spot.kind) {
    case HotSpotKind::HeaderLine:
        return ShowLine(DateLineView(tapTarget), now.nYear, now.nMonth, now.nDay, 0);
    case HotSpotKind::Appointment:
        if (!spot.apt)
            return ShowLine(u"APT@1", 0, 0, 0, 0);
        return ShowLine(u"APT@1", spot.apt->nStartYear, spot.apt->nStartMonth, spot.apt->nStartDay, spot.apt->dwOid);
    case HotSpotKind::Task:
        if (!spot.task)
            return ShowLine(u"TSK", 0, 0, 0, 0);
        return ShowLine(u"TSK", now.nYear, now.nMonth, now.nDay, spot.task->dwOid);
    case HotSpotKind::Anniversary:
        if (!spot.anni)
            return ShowLine(u"ANNI@1", 0, 0, 0, 0);
        return ShowLine(u"ANNI@1", now.nYear, spot.anni->nMonthThisYear, spot.anni->nDayThisYear, spot.anni->dwOid);
    case HotSpotKind::Battery:
        break;
    }
    return {};
}

void DeliverCommandLine(ProgramPaths& paths, const std::u16string& commandLine)
{
    if (HWND map = FindWindowW(u"ROAMCHART", nullptr)) {
        PassThroughSharedMemory(map, commandLine);
        return;
    }
    LookUpProgramPaths(paths);
    if (!paths.map.empty()) {
        StartProgram(paths.map, commandLine);
        return;
    }
    if (HWND planner = FindWindowW(u"DAYLARK", nullptr)) {
        PassThroughSharedMemory(planner, commandLine);
        return;
    }
    LookUpProgramPaths(paths);
    if (!paths.planner.empty())
        StartProgram(paths.planner, commandLine);
}

void StartAlarmProgram()
{
    const std::u16string alarm = ReadProgramPath(kAlarmKey);
    if (!alarm.empty())
        StartProgram(alarm, u"");
}
