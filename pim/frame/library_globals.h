// pim/frame/library_globals.h: the one record of the library's process-wide state.
// 1. env and clientWindow are set by PVL_Initialize; env is zero until then.
// 2. store and outlook exist from a successful start of each until PVL_Terminate releases them.
// 3. A view is created on its first use and lives until termination (see view_slots.h).
#pragma once

#include <memory>

#include "pim/frame/library.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"

struct LibraryGlobals {
    _stEnvFlag env{};
    HWND clientWindow = nullptr;
    std::unique_ptr<CkDbStore> store;
    std::unique_ptr<CkOutlookAccess> outlook;
    DWORD contactEnv = 1;       // contact environment value 1 (CBDef)
};

LibraryGlobals& Globals();
