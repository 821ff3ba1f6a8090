// device/ui/dialog_script.h: the headless side of the dialog manager, inside device/ui: the
// scripted presses (table dialog_press of store.db, shared by the device's processes) and the
// dialog log.
#pragma once

#include <optional>
#include <string>

#include "device/base/wintypes.h"

namespace Dialogs {

// Takes the oldest scripted press; nullopt when none is queued or the store cannot be read.
std::optional<int> TakePress();
void Log(const std::string& line);

} // namespace Dialogs
