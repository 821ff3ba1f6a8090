// device/base/codepage.h: the device's code pages. The ANSI code page (CP_ACP) of this Korean
// device is 949 (Unified Hangul Code); CP_UTF8 is also supported. Text inside the layer is UTF-16;
// these functions are the way in and out.
#pragma once

#include <string>
#include <string_view>

#include "device/base/wintypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define CP_KOREAN 949

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080

UINT WINAPI GetACP();
UINT WINAPI GetOEMCP();

// Converts CBMULTIBYTE bytes of LPMULTIBYTESTR (-1: up to and including its NUL) to UTF-16.
// CCHWIDECHAR 0: returns the units needed and writes nothing. Returns the units written, or 0 with
// the last error: ERROR_INVALID_PARAMETER (null source, length 0 or < -1, unknown code page),
// ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION (invalid input with
// MB_ERR_INVALID_CHARS; without it each invalid byte becomes U+FFFD).
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
// The reverse. Characters code page 949 cannot represent become LPDEFAULTCHAR's first byte (default
// '?') and set *LPUSEDDEFAULTCHAR; for CP_UTF8 both must be null, and an unpaired surrogate becomes
// U+FFFD (or fails with WC_ERR_INVALID_CHARS).
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar);

// UTF-8 ⇄ UTF-16; invalid input becomes U+FFFD (UTF-8 to UTF-16) or EF BF BD (the reverse).
std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);
// Code page 949 ⇄ UTF-16 with the same replacements (unrepresentable characters become '?').
std::u16string Cp949ToWide(std::string_view text);
std::string WideToCp949(std::u16string_view text);
