// setup/start_menu_shortcut.h: the Start-menu shortcut to the settings program,
// "<Programs>\Varnow\투데이 환경설정.lnk".
#pragma once

#include "device/base/wintypes.h"

// Makes the Varnow folder (an existing one is fine) and writes the shortcut, replacing an old one,
// to "<INSTALLDIR>\Tunewell.exe" in the system code page. Nothing when the shell has no Programs
// folder or the folder does not fit the shortcut (it would name another program).
void CreateSettingsShortcut(LPCWSTR installDir);

// Deletes the shortcut and removes the Varnow folder, which stays when something else is in it.
void RemoveSettingsShortcut();
