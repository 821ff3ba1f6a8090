// pim/store/reload.h: the reload of a kind's data one second after an outside change.
// 1. One pending kind per process: 0, KIND_APT, KIND_TSK or KIND_CTT. Every report that is not an
//    echo of the library's own write overwrites it and starts a thread timer of its own.
// 2. Each timer fires once: it kills itself, and the first to fire drops the data of the kind
//    pending then and clears it; later timers of the burst find nothing pending. A burst of
//    reports within a second therefore gives one reset, of the kind reported last.
// 3. Termination loses the pending kind and kills the timers still running, so no timer calls
//    into the library after it is gone.
// 4. The timers belong to the thread that initialised the library; no lock.
#pragma once

#include "device/base/wintypes.h"

// Sets KIND pending and starts a one-second thread timer for it.
void ScheduleReload(int kind);
// The procedure of the reload timers.
void CALLBACK ReloadTimerProc(HWND hwnd, UINT msg, UINT_PTR timerId, DWORD time);
// Forgets the pending kind and kills every reload timer still running.
void DropPendingReload();
// The kind pending, 0 for none.
int PendingReloadKind();
