// device/ui/choose_color.cpp: the headless colour chooser: the commdlg log and the answer queue
// (table choosecolor_answer of store.db; answer -1 is a Cancel).
#include "device/ui/common_dialogs.h"

#include <cstdio>
#include <optional>
#include <string>

#include "device/base/device_log.h"
#include "device/ui/answer_queue.h"

namespace {

// Answers a colour request without showing a window: RunChooseColor takes the oldest queued
// answer, logs it and writes the colour back. The Queue functions fill the same queue, and each
// thread keeps its own last error.
constexpr AnswerQueue kAnswers("choosecolor_answer", "answer");
constexpr int64_t kCancel = -1;

thread_local DWORD t_lastError = 0;

} // namespace

// A bad structure is refused before Take, so it uses up no answer. A Cancel also returns FALSE but
// leaves the error at 0 and rgbResult untouched, which lets callers tell the two apart.
BOOL RunChooseColor(LPCHOOSECOLOR lpcc)
{
    if (!lpcc) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (lpcc->lStructSize != sizeof(CHOOSECOLORW)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    t_lastError = 0;
    COLORREF start = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult & 0xFFFFFF : 0;
    std::optional<int64_t> queued = kAnswers.Take();
    bool ok = !queued || *queued != kCancel;
    // With nothing queued the dialog is accepted with its start colour.
    COLORREF chosen = queued && ok ? static_cast<COLORREF>(*queued) & 0xFFFFFF : start;
    char line[160];
    std::snprintf(line, sizeof line, "ChooseColor owner=0x%lx flags=0x%08X start=0x%06X answer=",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(lpcc->hwndOwner)),
                  static_cast<unsigned>(lpcc->Flags), static_cast<unsigned>(start));
    std::string text = line;
    if (ok) {
        std::snprintf(line, sizeof line, "OK 0x%06X%s", static_cast<unsigned>(chosen), queued ? "" : " (none queued)");
        text += line;
    } else {
        text += "Cancel";
    }
    WriteDeviceLog("commdlg", text);
    if (!ok)
        return FALSE;
    lpcc->rgbResult = chosen;
    return TRUE;
}

DWORD LastCommonDialogError()
{
    return t_lastError;
}

void SetCommonDialogError(DWORD error)
{
    t_lastError = error;
}

// The mask keeps a colour from being stored as the Cancel value: 0xFFFFFFFF becomes 0xFFFFFF, not
// -1.
bool QueueChooseColorAnswer(COLORREF color)
{
    return kAnswers.Push(static_cast<int64_t>(color & 0xFFFFFF));
}

bool QueueChooseColorCancel()
{
    return kAnswers.Push(kCancel);
}

bool ClearChooseColorAnswers()
{
    return kAnswers.Clear();
}
