// device/com/com_runtime.h: initialising COM on a thread, and GUID text.
// Each thread initialises and uninitialises for itself; the calls nest (the first gives S_OK,
// each further one S_FALSE, all need their CoUninitialize). One concurrency model per thread:
// asking for another while initialised gives RPC_E_CHANGED_MODE.
#pragma once

#include "device/com/com_base.h"

HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void WINAPI CoUninitialize();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case, 38 characters and a terminator). The
// characters written with the terminator, or 0 when cchMax is below 39.
int WINAPI StringFromGUID2(const GUID& rguid, WCHAR* lpsz, int cchMax);
// Whether this thread has COM initialised (for servers that need it).
bool IsComInitialized();
