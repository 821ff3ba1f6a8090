// device/platform/ce_setup.h: the setup library contract of the device's package installer.
// The installer loads a package's setup library and calls, by name:
//   Install_Init    before the package's files are copied and its registry entries written;
//   Install_Exit    after them, with the counts of what failed;
//   Uninstall_Init  before the package is removed;
//   Uninstall_Exit  after it was removed.
#pragma once

#include "device/base/wintypes.h"

enum codeINSTALL_INIT { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL = 1 };
enum codeINSTALL_EXIT { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL = 1 };
enum codeUNINSTALL_INIT { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL = 1 };
enum codeUNINSTALL_EXIT { codeUNINSTALL_EXIT_DONE = 0 };

using pfnInstall_Init = codeINSTALL_INIT (*)(HWND hwndParent, BOOL fFirstCall, BOOL fPreviouslyInstalled,
                                              LPCWSTR pszInstallDir);
using pfnInstall_Exit = codeINSTALL_EXIT (*)(HWND hwndParent, LPCWSTR pszInstallDir, WORD cFailedDirs,
                                              WORD cFailedFiles, WORD cFailedRegKeys, WORD cFailedRegVals,
                                              WORD cFailedShortcuts);
using pfnUninstall_Init = codeUNINSTALL_INIT (*)(HWND hwndParent, LPCWSTR pszInstallDir);
using pfnUninstall_Exit = codeUNINSTALL_EXIT (*)(HWND hwndParent);
