// device/ui/message_box.cpp: the headless message box: the msgbox log and the answer queue
// (table msgbox_answer of store.db, shared by the device's processes).
#include "device/ui/message_box.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/store.h"
#include "device/base/wstring.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS msgbox_answer (id INTEGER PRIMARY KEY AUTOINCREMENT, answer INTEGER NOT NULL)";

std::atomic<MessageBoxHandler> s_interactive {nullptr};

Store* AnswerStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("msgbox_answer", kSchema))
        return nullptr;
    return store;
}

// Takes the oldest queued answer; nullopt when none is queued.
std::optional<int> TakeAnswer()
{
    Store* store = AnswerStore();
    if (!store)
        return std::nullopt;
    Transaction transaction(*store);
    if (!transaction.Ok())
        return std::nullopt;
    int64_t id = 0;
    int answer = 0;
    {
        Statement select(*store, "SELECT id, answer FROM msgbox_answer ORDER BY id LIMIT 1");
        if (select.Step() != Statement::Result::Row)
            return std::nullopt;
        id = select.Int(0);
        answer = static_cast<int>(select.Int(1));
    }
    Statement remove(*store, "DELETE FROM msgbox_answer WHERE id = ?");
    remove.Bind(1, id);
    if (!remove.Run() || !transaction.Commit())
        return std::nullopt;
    return answer;
}

// Text for one log field: line breaks and quotes escaped, so each box stays on one line.
std::string Field(LPCWSTR text)
{
    std::string utf8 = text ? WideToUtf8(std::u16string_view(text, wcslen(text))) : std::string();
    std::string out;
    for (char c : utf8) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

int Headless(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    std::vector<int> buttons = MessageBoxButtons(uType);
    if (buttons.empty())
        return 0;
    std::optional<int> queued = TakeAnswer();
    bool fits = queued && std::find(buttons.begin(), buttons.end(), *queued) != buttons.end();
    int answer = fits ? *queued : buttons.front();
    char head[96];
    std::snprintf(head, sizeof head, "owner=0x%lx type=0x%08X", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hWnd)), uType);
    std::string line = std::string(head) + " caption=\"" + Field(lpCaption ? lpCaption : u"Error") +
                       "\" text=\"" + Field(lpText) + "\" answer=" + std::to_string(answer);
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
        return 0;
    }
}

bool QueueMessageBoxAnswer(int answer)
{
    Store* store = AnswerStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement insert(*store, "INSERT INTO msgbox_answer (answer) VALUES (?)");
    insert.Bind(1, answer);
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

bool ClearMessageBoxAnswers()
{
    Store* store = AnswerStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM msgbox_answer");
    return transaction.Ok() && remove.Run() && transaction.Commit();
}

void SetInteractiveMessageBox(MessageBoxHandler handler)
{
    s_interactive.store(handler);
}
