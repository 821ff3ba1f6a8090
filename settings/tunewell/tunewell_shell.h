// settings/tunewell/tunewell_shell.h: what the settings program asks of the device's shell: the
// full-screen dialog, the command bar and the file dialogs of the backup commands.
#pragma once

#include <string>

#include "device/base/wintypes.h"

// HDLG full screen with a done button in its title bar.
void MakeFullScreenWithDone(HWND hdlg);
// An empty menu bar under HDLG and on it the command bar 1841: bitmap 108's one 16 x 16 image,
// two separators and an enabled push button with image 0 that sends OK (1). Without a menu bar
// the title bar's done button still ends the dialog.
void CreateOkCommandBar(HWND hdlg);

enum class FileChoice { Open, Save };
// The backup file the user chose in the system's file-open or file-save dialog, owned by the main
// dialog, with the backup filter and TITLE; empty when the user cancelled.
std::u16string ChooseBackupFile(FileChoice choice, LPCWSTR title);
