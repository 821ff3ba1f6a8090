// device/base/wide_format.h: the platform's wide formatter (wsprintfW) and a std::u16string form.
// Conversions: %d %i %u %x %X %s %c %% %p, and %f (not in the platform's wsprintf, used here for
// megabyte texts). Flags '-' (left-justify), '0' (zero-pad), '#' (0x prefix), '+' and ' ';
// a decimal width; a precision (minimum digits for integers, maximum units for %s, decimals for
// %f, default 6). Size prefixes: 'h' (16-bit; %hs is a narrow string), 'l' (32-bit, as a LONG;
// %ls is a wide string), 'I64' and 'll' (64-bit). %s takes a WCHAR string (NULL prints
// "(null)"), %S a narrow one, %c a WCHAR. An unknown conversion prints its character.
#pragma once

#include <cstdarg>
#include <string>

#include "device/base/wintypes.h"

// Output stops at 1024 units including the terminator, as on the platform. Returns the units
// written without the terminator.
int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
int wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);
// The same rules, any length.
std::u16string WideFormat(const WCHAR* format, ...);
std::u16string WideFormatV(const WCHAR* format, va_list args);

inline constexpr int kWsprintfMaxUnits = 1024;
