// device/base/wintypes.h: the platform's basic types, records and macros as the deliverables use
// them. WCHAR is UTF-16 (char16_t); integers keep the device's widths (LONG and DWORD are 32 bits);
// pointer-sized values (handles, WPARAM, LPARAM, LRESULT) are 64 bits on this host.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using INT = int;
using BOOL = int;
using BOOLEAN = uint8_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using WCHAR = char16_t;
using TCHAR = char16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORDLONG = uint64_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using COLORREF = DWORD;
using ATOM = WORD;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPWORD = WORD*;
using LPBOOL = BOOL*;
using LPINT = int*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;

using HANDLE = void*;
using LPHANDLE = HANDLE*;

// Typed handles: distinct pointer types, never dereferenced; the value is what counts.
#define NOONLIT_DECLARE_HANDLE(name) \
    struct name##__ { int unused; }; \
    using name = name##__*
// Each handle is a pointer to its own struct type, so passing an HPEN where an HBRUSH is expected
// does not compile, while every one of them still converts to a void* type such as HANDLE or
// HGDIOBJ without a cast.
NOONLIT_DECLARE_HANDLE(HWND);
NOONLIT_DECLARE_HANDLE(HINSTANCE);
NOONLIT_DECLARE_HANDLE(HKEY);
NOONLIT_DECLARE_HANDLE(HDC);
NOONLIT_DECLARE_HANDLE(HGDIOBJ_);
NOONLIT_DECLARE_HANDLE(HPEN);
NOONLIT_DECLARE_HANDLE(HBRUSH);
NOONLIT_DECLARE_HANDLE(HFONT);
NOONLIT_DECLARE_HANDLE(HBITMAP);
NOONLIT_DECLARE_HANDLE(HRGN);
NOONLIT_DECLARE_HANDLE(HICON);
NOONLIT_DECLARE_HANDLE(HMENU);
NOONLIT_DECLARE_HANDLE(HIMAGELIST_);
NOONLIT_DECLARE_HANDLE(HPALETTE);
NOONLIT_DECLARE_HANDLE(HLOCAL_);
#undef NOONLIT_DECLARE_HANDLE
using HGDIOBJ = void*;
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HLOCAL = void*;
using HGLOBAL = void*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
// An export's address; void (*)() so that casts to the real function type compile cleanly.
using FARPROC = void (*)();

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define CONST const
#define VOID void
#define IN
#define OUT
#define OPTIONAL

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// UTF-16 literals: TEXT("오늘") is a const char16_t[].
#define NOONLIT_TEXT_(s) u##s
// The second macro level lets an argument that is itself a macro expand before u is pasted on:
// with NAME defined as "x", TEXT(NAME) gives u"x" and not the token uNAME.
#define TEXT(s) NOONLIT_TEXT_(s)
#define _T(s) NOONLIT_TEXT_(s)

// All bits set, not null, so a plain null test does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// Both arguments are cut to a byte first, so stray high bits of a cannot reach b's half:
// MAKEWORD(0x134, 0x12) is 0x1234.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high word is shifted as an unsigned DWORD and only then made a LONG, so a high word of
// 0x8000 or more gives a negative result.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xFF))
// The step through DWORD stops sign extension to 64 bits: MAKEWPARAM(0xFFFF, 0xFFFF) is 0xFFFFFFFF
// with the upper half zero, where a direct cast of the LONG -1 would set all 64 bits.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to SHORT restores the sign of a coordinate left of the origin: a low word of 0xFFFB
// gives -5, where LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))
// Carries a 16-bit number in the pointer itself; the result must never be dereferenced. Code that
// accepts either a name or a number tells them apart with IS_INTRESOURCE.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// True for each value below 0x10000, so a null pointer counts as a number too.
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
// Red is the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211, the reverse of the usual RRGGBB
// notation.
#define RGB(r, g, b) (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>(static_cast<WORD>(c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))

// Looks at the sign alone, so S_FALSE counts as success; compare with S_OK where the difference
// matters.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// By the platform's convention right and bottom lie just outside the area, so the width is right -
// left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// 100-nanosecond intervals since 1 January 1601 (UTC unless a function says local).
struct FILETIME {
    // The low half comes first and the record is only 4-byte aligned, so join the halves through
    // ULARGE_INTEGER instead of casting its address to a 64-bit pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

// wDayOfWeek (0 is Sunday) sits between month and day, so a positional initialiser must give it a
// value: {2004, 6, 0, 4} is 4 June.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// Both views share the same eight bytes. On a little-endian host LowPart 1 and HighPart 2 read as
// QuadPart 0x200000001; HighPart is signed because it carries the sign of the whole.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Sixteen bytes without padding. The first three fields are integers in host byte order, while
// Data4 is a plain byte sequence.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
