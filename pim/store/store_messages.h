// pim/store/store_messages.h: the store's few message boxes, all without an owner window.
#pragma once

#include "device/base/wintypes.h"
#include "device/ui/message_box.h"

void ShowStoreMessage(const WCHAR* text, const WCHAR* caption, UINT type);
