// device/windows.h: the platform's interface as the deliverables include it, the API headers of
// every area of the device layer. Deliverables include this one header.
#pragma once

#include "device/base/codepage.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wintypes.h"
#include "device/base/wstring.h"
#include "device/db/local_memory.h"
#include "device/db/object_store.h"
#include "device/fs/file_api.h"
#include "device/reg/registry.h"
#include "device/sys/debug_output.h"
#include "device/sys/device_clock.h"
#include "device/sys/module.h"
#include "device/sys/system_time.h"
#include "device/ui/message_box.h"
#include "device/win/input.h"
#include "device/win/win_constants.h"
#include "device/win/window_api.h"
