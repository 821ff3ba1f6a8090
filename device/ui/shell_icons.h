// device/ui/shell_icons.h: the shell's file icons: ExtractIconExW and SHGetFileInfoW.
// 1. A program or library file (".exe", ".dll", or any file the loader can run) shows the icons
//    its build embedded (device/gdi/module_file_icons.h): index 0 is the first, a negative index
//    names the icon with that resource id. Without icons of its own it shows the shell's program
//    icon.
// 2. A shortcut (".lnk") shows its icon part when it has one, else its target's icon; a folder
//    the shell's folder icon; any other file the shell's document icon.
// 3. Large icons are 32 x 32, small ones 16 x 16, scaled from the pixel art.
// 4. The system image lists (one small, one large) belong to the process; an icon is added the
//    first time it is asked for and keeps its index. Callers never destroy the lists.
#pragma once

#include "device/base/wintypes.h"

#define SHGFI_LARGEICON 0x00000000u
#define SHGFI_SMALLICON 0x00000001u
#define SHGFI_USEFILEATTRIBUTES 0x00000010u
#define SHGFI_ICON 0x00000100u
#define SHGFI_DISPLAYNAME 0x00000200u
#define SHGFI_TYPENAME 0x00000400u
#define SHGFI_SYSICONINDEX 0x00004000u

struct SHFILEINFOW {
    HICON hIcon;                       // SHGFI_ICON: the caller destroys it
    int iIcon;                         // SHGFI_SYSICONINDEX: the index in the system image list
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};
using SHFILEINFO = SHFILEINFOW;

// The icons NICONINDEX.. of module file LPSZFILE into the arrays (either may be null), up to
// NICONS each. The number of icons extracted; 0 when the file is missing, not a module or the
// index has no icon. With both arrays null: the number of icons in the file.
UINT WINAPI ExtractIconExW(LPCWSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIcons);
// Facts about file PSZPATH (with SHGFI_USEFILEATTRIBUTES the file need not exist; its name and
// DWFILEATTRIBUTES decide). With SHGFI_SYSICONINDEX the system image list of the size asked
// for, else nonzero; 0 when the file is missing or PSFI is null or too small.
DWORD_PTR WINAPI SHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW* psfi, UINT cbFileInfo,
                                UINT uFlags);
#define ExtractIconEx ExtractIconExW
#define SHGetFileInfo SHGetFileInfoW
