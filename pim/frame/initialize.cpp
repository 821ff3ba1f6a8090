// pim/frame/initialize.cpp: PVL_Initialize and PVL_Terminate.
#include <new>

#include "pim/frame/library_globals.h"
#include "pim/frame/registry_values.h"
#include "pim/frame/view_slots.h"
#include "pim/store/reload.h"
#include "pimvale/frame.h"

namespace {

constexpr uint32_t kServedKinds = kKindTasks | kKindAppointments | kKindContacts |
                                  kKindAnniversaries;
constexpr uint32_t kOutlookKinds = kKindTasks | kKindAppointments | kKindContacts;

// Registry values kept for clients; failures change nothing. The stored task display flags
// replace the caller's, so the user's last choice survives a restart.
void ReadRegistryValues(_stEnvFlag& env)
{
    DWORD value = 0;
    const KeyRead initState = ReadDwordValue(kInitStateKey, u"CBDef", value);
    if (initState == KeyRead::NoKey)
        return;
    if (initState == KeyRead::Read)
        SetContactEnvValue(value);
    if (ReadDwordValue(kEnvKey, u"TMFlag", value) == KeyRead::Read)
        env.dwTskFlag = value;
}

} // namespace

int PVL_Initialize(const _stEnvFlag& env, HWND window)
{
    if (!window)
        return 0;
    LibraryGlobals& globals = Globals();
    globals.clientWindow = window;
    if (!(env.dwKindMask & kServedKinds))
        return 0;
    globals.env = env;

    if (env.dwKindMask & kOutlookKinds) {
        // A failed start leaves nothing open, so a later PVL_Initialize starts afresh.
        globals.store.reset(new (std::nothrow) CkDbStore);
        if (!globals.store || !globals.store->Open(env.dwKindMask, window)) {
            globals.store.reset();
            return 0;
        }
        globals.outlook.reset(new (std::nothrow) CkOutlookAccess);
        if (!globals.outlook || !globals.outlook->Start(env.dwKindMask)) {
            globals.outlook.reset();
            globals.store.reset();
            return 0;
        }
    }
    ReadRegistryValues(globals.env);
    return 1;
}

int PVL_Terminate()
{
    DropPendingReload();    // a reload not yet done is lost
    LibraryGlobals& globals = Globals();
    if (globals.store) {
        if (!globals.store->Close())
            return 0;
        globals.store.reset();
    }
    if (!DestroyView(ViewKind::Anni))
        return 0;
    // The remaining views hold only memory: destroying them cannot fail.
    DestroyView(ViewKind::Apt);
    DestroyView(ViewKind::Tsk);
    DestroyView(ViewKind::Ctt);
    DestroyView(ViewKind::Cate);
    if (globals.outlook) {
        if (!globals.outlook->Stop())
            return 0;
        globals.outlook.reset();
    }
    return 1;
}
