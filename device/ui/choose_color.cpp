// device/ui/choose_color.cpp: the headless colour chooser: the commdlg log and the answer queue
// (table choosecolor_answer of store.db; answer -1 is a Cancel).
#include "device/ui/common_dialogs.h"

#include <cstdio>
#include <optional>
#include <string>

#include "device/base/device_log.h"
#include "device/base/store.h"

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS choosecolor_answer "
                                "(id INTEGER PRIMARY KEY AUTOINCREMENT, answer INTEGER NOT NULL)";
constexpr int64_t kCancel = -1;

thread_local DWORD t_lastError = 0;

Store* AnswerStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("choosecolor_answer", kSchema))
        return nullptr;
    return store;
}

std::optional<int64_t> TakeAnswer()
{
    Store* store = AnswerStore();
    if (!store)
        return std::nullopt;
    Transaction transaction(*store);
    if (!transaction.Ok())
        return std::nullopt;
    int64_t id = 0, answer = 0;
    {
        Statement select(*store, "SELECT id, answer FROM choosecolor_answer ORDER BY id LIMIT 1");
        if (select.Step() != Statement::Result::Row)
            return std::nullopt;
        id = select.Int(0);
        answer = select.Int(1);
    }
    Statement remove(*store, "DELETE FROM choosecolor_answer WHERE id = ?");
    remove.Bind(1, id);
    if (!remove.Run() || !transaction.Commit())
        return std::nullopt;
    return answer;
}

bool Queue(int64_t answer)
{
    Store* store = AnswerStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement insert(*store, "INSERT INTO choosecolor_answer (answer) VALUES (?)");
    insert.Bind(1, answer);
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

} // namespace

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
    std::optional<int64_t> queued = TakeAnswer();
    bool ok = !queued || *queued != kCancel;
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

bool QueueChooseColorAnswer(COLORREF color)
{
    return Queue(static_cast<int64_t>(color & 0xFFFFFF));
}

bool QueueChooseColorCancel()
{
    return Queue(kCancel);
}

bool ClearChooseColorAnswers()
{
    Store* store = AnswerStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM choosecolor_answer");
    return transaction.Ok() && remove.Run() && transaction.Commit();
}
