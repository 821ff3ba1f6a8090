// device/ui/dialog_script.cpp: scripted presses and the dialog log.
#include "device/ui/dialog_script.h"

#include "device/base/device_log.h"
#include "device/ui/answer_queue.h"
#include "device/ui/dialog.h"

namespace {

// Narrows a stored queue of 64-bit values to int button ids. QueueDialogPress fills the queue and
// TakePress drains it, passing "no press" on as nullopt, so 0 remains usable as an ordinary id.
constexpr AnswerQueue kPresses("dialog_press", "button");

} // namespace

namespace Dialogs {

std::optional<int> TakePress()
{
    std::optional<int64_t> press = kPresses.Take();
    if (!press)
        return std::nullopt;
    return static_cast<int>(*press);
}

void Log(const std::string& line)
{
    WriteDeviceLog("dialog", line);
}

} // namespace Dialogs

bool QueueDialogPress(int id)
{
    return kPresses.Push(id);
}

bool ClearDialogPresses()
{
    return kPresses.Clear();
}
