// device/sys/shell_folders.h: the shell's special folders (CSIDL_ values) as device paths.
#pragma once

#include "device/base/wintypes.h"

#define CSIDL_PROGRAMS 0x0002       // \Windows\Start Menu\Programs
#define CSIDL_PERSONAL 0x0005       // \My Documents
#define CSIDL_STARTMENU 0x000B      // \Windows\Start Menu

// Writes the folder's device path into LPSZPATH (MAX_PATH characters) and, with FCREATE, makes
// the folder and its parents. TRUE when the folder exists. As on the device, FALSE can come with
// the path filled in (the folder is missing and FCREATE is FALSE), so callers check the string.
// An unknown NFOLDER or a null LPSZPATH: FALSE, ERROR_INVALID_PARAMETER, the string emptied.
BOOL WINAPI SHGetSpecialFolderPath(HWND hwndOwner, LPWSTR lpszPath, int nFolder, BOOL fCreate);
