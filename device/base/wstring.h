// device/base/wstring.h: the platform's wide (UTF-16) C-string functions. Lengths and positions
// count UTF-16 code units. A null pointer is treated as the empty string where the platform's
// functions tolerate one (lstrlenW), never dereferenced.
#pragma once

#include <cstddef>

#include "device/base/wide_format.h"
#include "device/base/wintypes.h"

int WINAPI lstrlenW(LPCWSTR lpString);
// Copies at most iMaxLength - 1 units and always terminates; NULL when iMaxLength <= 0 or a
// pointer is null.
LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
// Ordinal comparisons by code unit: < 0, 0, > 0. lstrcmpiW folds case first (see FoldCase).
int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);

// Simple case folding to lower case: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the
// full-width Latin letters. Hangul and other scripts without case map to themselves.
WCHAR FoldCase(WCHAR c);

// The first occurrence of NEEDLE in HAYSTACK (wcsstr): a pointer into HAYSTACK, HAYSTACK itself
// for an empty needle, nullptr when absent.
const WCHAR* WcsStr(const WCHAR* haystack, const WCHAR* needle);
WCHAR* WcsStr(WCHAR* haystack, const WCHAR* needle);

// The C library's wide functions for UTF-16 strings (wchar_t is 32 bits on this host).
size_t wcslen(const WCHAR* s);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);   // pads with NULs like strncpy
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
// Decimal prefix after optional blanks and sign; 0 when there are no digits; saturates.
int _wtoi(const WCHAR* s);
long _wtol(const WCHAR* s);
