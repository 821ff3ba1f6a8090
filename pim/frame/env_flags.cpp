// pim/frame/env_flags.cpp: the environment flags of the three Pocket Outlook kinds, and contact
// environment value 1.
#include "pim/frame/library_globals.h"
#include "pim/frame/registry_values.h"
#include "pim/frame/view_slots.h"
#include "pimvale/frame.h"

// A kind outside the three gives 0, the same as a flag that holds 0, so the result alone doesn't
// tell the two apart.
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

DWORD SetContactEnvValue(DWORD value)
{
    // The old value is read before it is overwritten: setting 4 over the initial 1 returns 1.
    const DWORD previous = Globals().contactEnv;
    Globals().contactEnv = value;
    return WriteDwordValue(kInitStateKey, u"CBDef", value) ? previous : 0;
}
