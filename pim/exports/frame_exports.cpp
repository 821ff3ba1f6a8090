// pim/exports/frame_exports.cpp: the exports of pimvale/frame.h: initialisation and termination,
// the environment flags, and the appointments at one place.
#include <new>

#include "pim/frame/library_globals.h"
#include "pim/frame/registry_values.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/views/notify_window.h"
#include "pim/views/reload.h"
#include "pim/views/view_slots.h"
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

void DeleteStore(LibraryGlobals& globals)
{
    delete globals.store;
    globals.store = nullptr;
}

void DeleteOutlook(LibraryGlobals& globals)
{
    delete globals.outlook;
    globals.outlook = nullptr;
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
    globals.notifyProc = NotifyWindowProc;

    if (env.dwKindMask & kOutlookKinds) {
        // A failed start leaves nothing open, so a later PVL_Initialize starts afresh.
        globals.store = new (std::nothrow) CkDbStore;
        if (!globals.store || !globals.store->Open(env.dwKindMask, window)) {
            DeleteStore(globals);
            return 0;
        }
        globals.outlook = new (std::nothrow) CkOutlookAccess;
        if (!globals.outlook || !globals.outlook->Start(env.dwKindMask)) {
            DeleteOutlook(globals);
            DeleteStore(globals);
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
        DeleteStore(globals);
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
        DeleteOutlook(globals);
    }
    return 1;
}

DWORD PVL_GetEnvFlag(KIND_MODE kind)
{
    const _stEnvFlag& env = LibraryEnv();
    switch (kind) {
    case KIND_APT: return env.dwAptFlag;
    case KIND_TSK: return env.dwTskFlag;
    case KIND_CTT: return env.dwCttFlag;
    }
    return 0;
}

DWORD PVL_TunewellFlag(KIND_MODE kind, DWORD value)
{
    _stEnvFlag& env = LibraryEnv();
    DWORD previous = 0;
    switch (kind) {
    case KIND_APT:
        previous = env.dwAptFlag;
        env.dwAptFlag = value;
        return previous;
    case KIND_CTT:
        previous = env.dwCttFlag;
        env.dwCttFlag = value;
        return previous;
    case KIND_TSK:
        previous = env.dwTskFlag;
        if (value == previous)
            return previous;
        env.dwTskFlag = value;
        if (!WriteDwordValue(kEnvKey, u"TMFlag", value))
            return 0;
        // The task view is made when missing, so its notices are posted before its first use.
        EnsureView(ViewKind::Tsk);
        ResetView(ViewKind::Tsk, 0);
        return previous;
    }
    return 0;
}

int PVL_ReadPNTAPT(int backward, CEOID startOid, int& moreForward, int& moreBackward,
                   CkPtrList& list, WCHAR* location, int count)
{
    CkDbStore* store = LibraryStore();
    if (!store) {
        (backward ? moreBackward : moreForward) = 0;
        return 0;
    }
    return store->ReadPlaceApt(backward, startOid, moreForward, moreBackward, list, location,
                               count);
}
