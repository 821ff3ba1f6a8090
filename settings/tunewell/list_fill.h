// settings/tunewell/list_fill.h: filling the pages' drop-down lists.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "device/base/wintypes.h"

// Adds TEXTS to the drop-down list ID of HDLG in order and selects SELECTED (-1: none).
void FillDropList(HWND hdlg, int id, std::span<const std::u16string_view> texts, int selected);
// The selected index of the drop-down list ID; -1 without a selection.
int DropListSelection(HWND hdlg, int id);
