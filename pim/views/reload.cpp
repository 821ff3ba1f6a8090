// pim/views/reload.cpp: the pending reload and its timers.
#include "pim/views/reload.h"

#include <algorithm>
#include <vector>

#include "device/sys/debug_output.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/own_changes.h"
#include "pimvale/frame.h"

namespace {

constexpr UINT kReloadDelayMs = 1000;

// The pending kinds in the order first reported, each once: at most the three kinds.
int s_pending[3] = {};
int s_pendingCount = 0;
std::vector<UINT_PTR> s_timers;     // started and not yet fired

void PostToClient(UINT msg)
{
    if (HWND client = LibraryClientWindow())
        PostMessageW(client, msg, 0, 0);
}

// Drops the data of KIND: its echo records, its view (only when it exists: the next use
// reloads it), then tells the client.
void ReloadKind(int kind)
{
    DropOwnChanges(kind);
    switch (kind) {
    case KIND_APT:
        ResetView(ViewKind::Apt, 1);
        OutputDebugStringW(u"\n --> gReloadData() - APT");
        PostToClient(PVL_MSG_APT_CHANGED);
        break;
    case KIND_TSK:
        ResetView(ViewKind::Tsk, 1);
        OutputDebugStringW(u"\n --> gReloadData() - TSK");
        PostToClient(PVL_MSG_TSK_CHANGED);
        PostToClient(PVL_MSG_APT_CHANGED);
        break;
    case KIND_CTT:
        ResetView(ViewKind::Ctt, 0);
        OutputDebugStringW(u"\n --> gReloadData() - CTT");
        PostToClient(PVL_MSG_CTT_CHANGED);
        break;
    }
}

} // namespace

void ScheduleReload(int kind)
{
    if (std::find(s_pending, s_pending + s_pendingCount, kind) == s_pending + s_pendingCount &&
        s_pendingCount < 3)
        s_pending[s_pendingCount++] = kind;
    const UINT_PTR timer = SetTimer(nullptr, 0, kReloadDelayMs, ReloadTimerProc);
    if (!timer)
        return;     // no timer: the kind stays pending for the next report's timer
    s_timers.push_back(timer);
}

void CALLBACK ReloadTimerProc(HWND, UINT, UINT_PTR timerId, DWORD)
{
    OutputDebugStringW(u"\n --> gReloadData() - call");
    KillTimer(nullptr, timerId);
    s_timers.erase(std::remove(s_timers.begin(), s_timers.end(), timerId), s_timers.end());
    int kinds[3] = {};
    const int count = s_pendingCount;
    std::copy(s_pending, s_pending + count, kinds);
    s_pendingCount = 0;
    for (int i = 0; i < count; ++i)
        ReloadKind(kinds[i]);
}

void DropPendingReload()
{
    for (UINT_PTR timer : s_timers)
        KillTimer(nullptr, timer);
    s_timers.clear();
    s_pendingCount = 0;
}

int PendingReloadKind()
{
    return s_pendingCount ? s_pending[0] : 0;
}
