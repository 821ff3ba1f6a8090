// pim/frame/library_state.cpp: the library's process-wide state.
#include "pim/frame/library_globals.h"

#include "device/win/window_api.h"
#include "pim/frame/registry_values.h"

LibraryGlobals& Globals()
{
    // Never destroyed: objects left by a client that did not terminate are not closed after the
    // device layer is gone at process exit.
    static LibraryGlobals* globals = new LibraryGlobals;
    return *globals;
}

HWND LibraryClientWindow()
{
    return Globals().clientWindow;
}

_stEnvFlag& LibraryEnv()
{
    return Globals().env;
}

CkDbStore* LibraryStore()
{
    return Globals().store;
}

CkOutlookAccess* LibraryOutlook()
{
    return Globals().outlook;
}

DWORD ContactEnvValue()
{
    return Globals().contactEnv;
}

LRESULT (*LibraryNotifyProc())(HWND, UINT, WPARAM, LPARAM)
{
    const auto proc = Globals().notifyProc;
    return proc ? proc : DefWindowProcW;
}

DWORD SetContactEnvValue(DWORD value)
{
    const DWORD previous = Globals().contactEnv;
    Globals().contactEnv = value;
    return WriteDwordValue(kInitStateKey, u"CBDef", value) ? previous : 0;
}
