// settings/tunewell/tree_picker.h: the two file tree pickers: full-screen dialogs that show the
// device's file system as a tree, read folder by folder as they are opened.
#pragma once

#include <string>

#include "device/base/wintypes.h"
#include "settings/tunewell/picker_rules.h"

// Shows the picker of KIND owned by OWNER. 1 when it ended with "확인" or "지정안함", RESULT then
// the chosen item's full path (empty for "지정안함" or nothing selected); 2 for "취소" or a
// picker that could not be set up.
int RunTreePicker(PickerKind kind, HWND owner, std::u16string& result);
