// device/ui/file_dialog_answers.cpp: the file dialog answers, kept in the device's answer queue
// (device/ui/answer_queue.h) that noonlit-emu answer file fills.
#include "device/ui/file_dialog_answers.h"

#include "device/ui/answer_queue.h"

namespace FileDialogs {

std::optional<std::u16string> TakeAnswer()
{
    return TakeFileDialogAnswer();
}

} // namespace FileDialogs
