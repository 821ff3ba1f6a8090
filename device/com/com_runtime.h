// device/com/com_runtime.h: initialising COM on a thread, creating objects of in-process servers
// registered under HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (default value: the module's
// device path), and GUID text.
// 1. Each thread initialises and uninitialises for itself; the calls nest (the first gives S_OK,
//    each further one S_FALSE, all need their CoUninitialize). One concurrency model per thread:
//    asking for another while initialised gives RPC_E_CHANGED_MODE.
// 2. A server module, once loaded, stays loaded for the life of the process.
#pragma once

#include "device/com/com_base.h"

HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void WINAPI CoUninitialize();
// REGDB_E_CLASSNOTREG: no usable registration (or a context without CLSCTX_INPROC_SERVER);
// CO_E_DLLNOTFOUND: the module cannot be loaded; CO_E_ERRORINDLL: it has no DllGetClassObject;
// CO_E_NOTINITIALIZED: this thread has not initialised COM; CLASS_E_NOAGGREGATION; otherwise
// what the server's DllGetClassObject or class factory answers. *ppv is NULL on failure.
HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                LPVOID* ppv);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case, 38 characters and a terminator). The
// characters written with the terminator, or 0 when cchMax is below 39.
int WINAPI StringFromGUID2(const GUID& rguid, WCHAR* lpsz, int cchMax);
// Whether this thread has COM initialised (for servers that need it).
bool IsComInitialized();
