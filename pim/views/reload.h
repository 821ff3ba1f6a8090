// pim/views/reload.h: the reload of a kind's data one second after an outside change.
// 1. The pending kinds per process: KIND_APT, KIND_TSK or KIND_CTT, each at most once, in the
//    order first reported. Every report that is not an echo of the library's own write adds its
//    kind (when not pending yet) and starts a thread timer of its own.
// 2. Each timer fires once: it kills itself, and the first to fire drops the data of every kind
//    pending then, in that order, and clears them; later timers of the burst find nothing
//    pending. A burst of reports within a second therefore resets each kind reported once.
// 3. Termination loses the pending kind and kills the timers still running, so no timer calls
//    into the library after it is gone.
// 4. The timers belong to the thread that initialised the library; no lock.
#pragma once

#include "device/base/wintypes.h"

// Adds KIND to the pending kinds and starts a one-second thread timer for it.
void ScheduleReload(int kind);
// The procedure of the reload timers.
void CALLBACK ReloadTimerProc(HWND hwnd, UINT msg, UINT_PTR timerId, DWORD time);
// Forgets the pending kinds and kills every reload timer still running.
void DropPendingReload();
// The first kind pending, 0 for none.
int PendingReloadKind();
