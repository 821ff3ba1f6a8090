// device/com/bstr.h: BSTR strings: UTF-16, NUL-terminated, with their byte length stored in the
// 32-bit word before the first character. SysAllocString makes them, SysFreeString frees them;
// every BSTR a caller gets from the object model is the caller's to free.
#pragma once

#include "device/base/wintypes.h"

using BSTR = WCHAR*;
using OLECHAR = WCHAR;
using LPOLESTR = WCHAR*;
using LPCOLESTR = const WCHAR*;

// NULL for a NULL source (and when memory runs out).
BSTR WINAPI SysAllocString(const OLECHAR* psz);
// The first cch characters of pch (zero-filled when pch is NULL).
BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT cch);
// Frees a BSTR of SysAllocString; NULL is fine.
void WINAPI SysFreeString(BSTR bstrString);
// Characters, without the terminator; 0 for NULL.
UINT WINAPI SysStringLen(BSTR bstr);
UINT WINAPI SysStringByteLen(BSTR bstr);
