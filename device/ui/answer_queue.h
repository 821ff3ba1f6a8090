// device/ui/answer_queue.h: the scripted answers of the headless boxes and dialogs (message boxes,
// dialog presses, colour choices, file dialogs), one table of store.db per kind, shared by the device's processes:
// any process queues an answer, the program that shows the box takes the oldest.
// The table and column names are the callers' constants, never outside input.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "device/base/wintypes.h"

class Statement;
class Store;

class AnswerQueue {
public:
    enum class Kind { Integer, Text };
    constexpr AnswerQueue(const char* table, const char* column, Kind kind = Kind::Integer)
        : m_table(table), m_column(column), m_kind(kind)
    {
    }

    [[nodiscard]] bool Push(int64_t answer) const;
    // The oldest queued answer, removed; nullopt when none is queued or the store cannot be read.
    std::optional<int64_t> Take() const;
    [[nodiscard]] bool Clear() const;

    // The same for a queue of Kind::Text (NULL for an answer without a text).
    [[nodiscard]] bool PushText(std::optional<std::string_view> answer) const;
    std::optional<std::optional<std::string>> TakeText() const;

private:
    bool PushWith(const std::function<void(Statement&)>& bind) const;
    bool TakeWith(const std::function<void(const Statement&)>& read) const;
    Store* QueueStore() const;

    const char* m_table;
    const char* m_column;
    Kind m_kind;
};

// Answers for the next file dialogs of the device (open or save, any process), oldest first: a
// device path (OK with that file) or a Cancel.
[[nodiscard]] bool QueueFileDialogAnswer(std::u16string_view path);
[[nodiscard]] bool QueueFileDialogCancel();
// The oldest queued file dialog answer, removed: a path, or an empty text for a Cancel; nullopt
// when none is queued (the dialog then answers as it would without a script).
std::optional<std::u16string> TakeFileDialogAnswer();
[[nodiscard]] bool ClearFileDialogAnswers();

// A text for one log field: quotes, backslashes and line breaks escaped, so an entry stays on one line.
std::string LogField(LPCWSTR text);
