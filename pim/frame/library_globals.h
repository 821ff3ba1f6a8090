// pim/frame/library_globals.h: the one record of the library's process-wide state.
// 1. env and clientWindow are set by PVL_Initialize; env is zero until then.
// 2. store and outlook exist from a successful start of each until PVL_Terminate deletes them;
//    the record only points at them (their types belong to the store, above the frame).
// 3. notifyProc is the procedure of the store's notification windows, given by PVL_Initialize
//    before the store opens.
// 4. A view is created on its first use and lives until termination (see views/view_slots.h).
#pragma once

#include "pim/frame/library.h"

struct LibraryGlobals {
    _stEnvFlag env{};
    HWND clientWindow = nullptr;
    CkDbStore* store = nullptr;
    CkOutlookAccess* outlook = nullptr;
    LRESULT (*notifyProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    DWORD contactEnv = 1;       // contact environment value 1 (CBDef)
};

LibraryGlobals& Globals();
