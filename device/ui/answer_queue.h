// device/ui/answer_queue.h: the scripted answers of the headless boxes and dialogs (message boxes,
// dialog presses, colour choices), one table of store.db per kind, shared by the device's processes:
// any process queues an answer, the program that shows the box takes the oldest.
// The table and column names are the callers' constants, never outside input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/base/wintypes.h"

class AnswerQueue {
public:
    constexpr AnswerQueue(const char* table, const char* column) : m_table(table), m_column(column) {}

    [[nodiscard]] bool Push(int64_t answer) const;
    // The oldest queued answer, removed; nullopt when none is queued or the store cannot be read.
    std::optional<int64_t> Take() const;
    [[nodiscard]] bool Clear() const;

private:
    const char* m_table;
    const char* m_column;
};

// A text for one log field: quotes, backslashes and line breaks escaped, so an entry stays on one line.
std::string LogField(LPCWSTR text);
