// device/sys/system_info.h: what the device says about itself: its system version (Windows CE
// 3.0, build 11171) and its platform type ("PocketPC").
#pragma once

#include "device/base/wintypes.h"

#define SPI_GETPLATFORMTYPE 257
#define SPI_GETOEMINFO 258

#define VER_PLATFORM_WIN32_CE 3

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;         // set by the caller
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
using OSVERSIONINFO = OSVERSIONINFOW;

// SPI_GETPLATFORMTYPE and SPI_GETOEMINFO copy the device's text with its terminator into
// PVPARAM, a buffer of UIPARAM characters. FALSE with ERROR_INSUFFICIENT_BUFFER when it does not
// fit (the buffer is left as it was), ERROR_INVALID_PARAMETER for a null buffer or another action.
BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
// Fills the record: 3, 0, 11171, VER_PLATFORM_WIN32_CE, no service pack text. FALSE with
// ERROR_INVALID_PARAMETER for a null record or a dwOSVersionInfoSize other than the record's size.
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

#define SystemParametersInfo SystemParametersInfoW
#define GetVersionEx GetVersionExW
