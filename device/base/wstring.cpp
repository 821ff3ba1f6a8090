// device/base/wstring.cpp: wide C-string functions over UTF-16 code units.
#include "device/base/wstring.h"

#include <climits>

namespace {

const WCHAR kEmpty[1] = {0};

const WCHAR* OrEmpty(const WCHAR* s)
{
    return s ? s : kEmpty;
}

int Sign(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The one loop behind all the comparison functions. Null counts as empty, and callers without a
// limit pass SIZE_MAX. Units compare as unsigned numbers, with no locale involved: "ab" against
// "abc" meets 0 against 'c' at the third unit and gives -1.
int Compare(const WCHAR* a, const WCHAR* b, size_t count, bool fold)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (size_t i = 0; i < count; ++i) {
        WCHAR ca = fold ? FoldCase(a[i]) : a[i];
        WCHAR cb = fold ? FoldCase(b[i]) : b[i];
        // The zero test matters when the units are equal: both strings end here, and going on
        // would read past their terminators.
        if (ca != cb || ca == 0)
            return Sign(ca, cb);
    }
    return 0;
}

bool IsBlank(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Clamps to low..high instead of overflowing. Parsing stops at the first non-digit, so "12ab"
// gives 12.
long long ParseDecimal(const WCHAR* s, long long low, long long high)
{
    s = OrEmpty(s);
    while (IsBlank(*s))
        ++s;
    bool negative = false;
    // One sign at most is consumed; in "-+5" the '+' then stops the digit loop and the result is
    // 0.
    if (*s == u'+' || *s == u'-')
        negative = *s++ == u'-';
    long long value = 0;
    for (; *s >= u'0' && *s <= u'9'; ++s) {
        value = value * 10 + (*s - u'0');
        // The cap is high + 1, not high, so that the most negative value stays reachable: for
        // INT_MAX it is 2147483648, whose negation is INT_MIN. The next step is at most
        // 21474836489, well inside a long long.
        if (value > high + 1)   // keeps the sum small; the result saturates below
            value = high + 1;
    }
    value = negative ? -value : value;
    return value < low ? low : (value > high ? high : value);
}

} // namespace

WCHAR FoldCase(WCHAR c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))                       // Latin-1 capitals
        return static_cast<WCHAR>(c + 32);
    // In these pairs the capital comes first on an even code, so 0x100 becomes 0x101 and odd codes
    // are left alone.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0)                       // Latin Extended-A pairs
        return static_cast<WCHAR>(c + 1);
    // 0x138 has no partner, so from 0x139 the capitals fall on odd codes; the parity changes back
    // at 0x14A and again at 0x179.
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1)
        return static_cast<WCHAR>(c + 1);
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return static_cast<WCHAR>(c + 1);
    // The lower case of this capital lies back in Latin-1, outside the pair scheme.
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1)
        return static_cast<WCHAR>(c + 1);
    // 0x3A2 is an unassigned gap in the capitals.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)                       // Greek capitals
        return static_cast<WCHAR>(c + 32);
    if (c >= 0x410 && c <= 0x42F)                                     // Cyrillic capitals
        return static_cast<WCHAR>(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<WCHAR>(c + 80);
    if (c >= 0xFF21 && c <= 0xFF3A)                                   // full-width A-Z
        return static_cast<WCHAR>(c + 32);
    return c;
}

int WINAPI lstrlenW(LPCWSTR lpString)
{
    size_t n = wcslen(lpString);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// The terminator is counted in iMaxLength: with 4, "abcdef" leaves "abc" and a NUL. A null source
// leaves the empty string.
LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength)
{
    if (!lpString1 || iMaxLength <= 0)
        return nullptr;
    lpString2 = OrEmpty(lpString2);
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i)
        lpString1[i] = lpString2[i];
    lpString1[i] = 0;
    return lpString1;
}

// Nothing limits the copy, so the destination must have room for the source and its terminator.
LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2)
{
    return lpString1 ? wcscpy(lpString1, OrEmpty(lpString2)) : nullptr;
}

LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2)
{
    return lpString1 ? wcscat(lpString1, OrEmpty(lpString2)) : nullptr;
}

int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return Compare(lpString1, lpString2, SIZE_MAX, false);
}

int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return Compare(lpString1, lpString2, SIZE_MAX, true);
}

const WCHAR* WcsStr(const WCHAR* haystack, const WCHAR* needle)
{
    if (!haystack)
        return nullptr;
    needle = OrEmpty(needle);
    if (!*needle)
        return haystack;
    for (const WCHAR* start = haystack; *start; ++start) {
        size_t i = 0;
        // No separate end test is needed for the haystack: its terminator never equals a non-zero
        // needle unit, so the loop stops there.
        while (needle[i] && start[i] == needle[i])
            ++i;
        if (!needle[i])
            return start;
    }
    return nullptr;
}

WCHAR* WcsStr(WCHAR* haystack, const WCHAR* needle)
{
    // The cast to const selects the other overload; without it the function would call itself
    // forever. Casting const away is valid because the caller's pointer was writable.
    return const_cast<WCHAR*>(WcsStr(static_cast<const WCHAR*>(haystack), needle));
}

size_t wcslen(const WCHAR* s)
{
    if (!s)
        return 0;
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// src must not be null here; lstrcpyW and lstrcatW replace a null source with the empty string
// before calling in.
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src)
{
    size_t i = 0;
    for (; src[i]; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

// When src has count or more units, no terminator is written.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count)
{
    size_t i = 0;
    for (; i < count && src[i]; ++i)
        dst[i] = src[i];
    for (; i < count; ++i)
        dst[i] = 0;
    return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src)
{
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b)
{
    return Compare(a, b, SIZE_MAX, false);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count)
{
    return Compare(a, b, count, false);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b)
{
    return Compare(a, b, SIZE_MAX, true);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count)
{
    return Compare(a, b, count, true);
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c)
{
    // The match is tested before the end, so searching for 0 finds the terminator instead of
    // returning null.
    for (;; ++s) {
        if (*s == c)
            return s;
        if (!*s)
            return nullptr;
    }
}

WCHAR* wcschr(WCHAR* s, WCHAR c)
{
    return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c)
{
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c)
            found = s;
        if (!*s)
            return found;
    }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c)
{
    return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c));
}

int _wtoi(const WCHAR* s)
{
    return static_cast<int>(ParseDecimal(s, INT_MIN, INT_MAX));
}

long _wtol(const WCHAR* s)
{
    // A LONG is 32 bits on the device; the host's long keeps that range here.
    return static_cast<long>(ParseDecimal(s, INT32_MIN, INT32_MAX));
}
