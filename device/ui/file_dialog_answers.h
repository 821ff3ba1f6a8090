// device/ui/file_dialog_answers.h: inside device/ui, the next file dialog answer from the
// device's answer queue (an empty path is a Cancel).
#pragma once

#include <optional>
#include <string>

namespace FileDialogs {

// The oldest queued answer, removed; nullopt when none is queued or the store cannot be read.
std::optional<std::u16string> TakeAnswer();

} // namespace FileDialogs
