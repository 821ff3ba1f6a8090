// pim/frame/library_state.cpp: the library's process-wide state.
#include "pim/frame/library_globals.h"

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
    return Globals().store.get();
}

CkOutlookAccess* LibraryOutlook()
{
    return Globals().outlook.get();
}

DWORD ContactEnvValue()
{
    return Globals().contactEnv;
}
