// device/ui/message_box.cpp: the headless message box: the msgbox log and the answer queue
// (table msgbox_answer of store.db, shared by the device's processes).
#include "device/ui/message_box.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "device/base/api_edge.h"
#include "device/base/device_log.h"
#include "device/ui/answer_queue.h"

namespace {

// Answers message boxes without a screen unless an interactive handler is installed. MessageBoxW
// chooses the path; the headless one gets the valid buttons from MessageBoxButtons, takes one
// queued answer, falls back to the first button and logs the outcome. The handler pointer is
// atomic, so it can be swapped while other threads open boxes.
constexpr AnswerQueue kAnswers("msgbox_answer", "answer");

std::atomic<MessageBoxHandler> s_interactive {nullptr};

int Headless(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    std::vector<int> buttons = MessageBoxButtons(uType);
    // An unknown type leaves before Take, so it uses up no queued answer and writes no log line.
    if (buttons.empty())
        return 0;
    std::optional<int64_t> queued = kAnswers.Take();
    // The full 64-bit value is compared before it is narrowed; 4294967297 would otherwise turn
    // into 1, which is IDOK.
    bool fits = queued && std::find(buttons.begin(), buttons.end(), *queued) != buttons.end();
    int answer = fits ? static_cast<int>(*queued) : buttons.front();
    char head[96];
    std::snprintf(head, sizeof head, "owner=0x%lx type=0x%08X", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hWnd)), uType);
    std::string line = std::string(head) + " caption=\"" + LogField(lpCaption ? lpCaption : u"Error") +
                       "\" text=\"" + LogField(lpText) + "\" answer=" + std::to_string(answer);
    if (queued && !fits)
        line += " (queued answer " + std::to_string(*queued) + " is not a button of this box)";
    WriteDeviceLog("msgbox", line);
    return answer;
}

} // namespace

std::vector<int> MessageBoxButtons(UINT uType)
{
    switch (uType & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    }
    return {};
}

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    try {
        if (MessageBoxHandler handler = s_interactive.load())
            return handler(hWnd, lpText, lpCaption, uType);
        return Headless(hWnd, lpText, lpCaption, uType);
    } catch (...) {
        return FailedAtEdge(0);
    }
}

bool QueueMessageBoxAnswer(int answer)
{
    return kAnswers.Push(answer);
}

bool ClearMessageBoxAnswers()
{
    return kAnswers.Clear();
}

void SetInteractiveMessageBox(MessageBoxHandler handler)
{
    s_interactive.store(handler);
}
