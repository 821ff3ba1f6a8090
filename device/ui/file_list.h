// device/ui/file_list.h: inside device/ui, the file list of the file dialogs ("NoonlitFileList"):
// one row per entry with the shell's small icon, answering the list box messages it needs
// (LB_RESETCONTENT, LB_ADDSTRING, LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETCURSEL,
// LB_SETCURSEL, LB_GETITEMDATA, LB_SETITEMDATA, LB_GETTOPINDEX), so the dialog driver reads and
// selects it like a list box. A tap on a row selects it and tells the parent LBN_SELCHANGE; with
// more rows than fit, the strip at the right scrolls a page up (its upper half) or down.
#pragma once

#include "device/base/wintypes.h"

inline constexpr const char16_t* kFileListClass = u"NoonlitFileList";
// lParam: the folder (device path) whose entries the rows name, for their icons.
#define FLM_SETFOLDER (WM_USER + 100)

bool RegisterFileListClass();
