// pim/frame/library.h: the library's process-wide state as its parts reach it: the module
// instance, the client window, the environment, the store objects, and the Today window search.
// All of it is used from the client's GUI thread only.
#pragma once

#include "device/base/wintypes.h"
#include "pimvale/frame.h"

class CkDbStore;
class CkOutlookAccess;

// The instance handle under which the library registers its window classes.
HINSTANCE LibraryInstance();
// The window given to PVL_Initialize, or null.
HWND LibraryClientWindow();
// The environment record copied by PVL_Initialize (zero before).
_stEnvFlag& LibraryEnv();
// The store objects; null unless the library is initialised for appointments, tasks or contacts.
CkDbStore* LibraryStore();
CkOutlookAccess* LibraryOutlook();
// The procedure of the store's notification windows; DefWindowProcW before PVL_Initialize gives
// one.
LRESULT (*LibraryNotifyProc())(HWND, UINT, WPARAM, LPARAM);

// Contact environment value 1 (registry value CBDef), initially 1; the library does not
// interpret it. Setting stores it, then writes it to the registry: the previous value, or 0 when
// the registry key cannot be opened or closed (the new value holds either way).
DWORD ContactEnvValue();
DWORD SetContactEnvValue(DWORD value);

// The Today item's window: the window with text "VARNOWSUN" on the third level of first children
// below the top-level window of class "DesktopExplorerWindow"; null when any step finds none.
HWND FindTodayWindow();
