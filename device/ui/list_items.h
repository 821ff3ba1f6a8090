// device/ui/list_items.h: the strings of a list box or a combo box with their item data, the
// current selection, and the platform's answers for indexes out of range.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"

namespace Controls {

struct ListEntry {
    std::u16string text;
    LPARAM data = 0;
    bool selected = false;         // multiple-selection list boxes
};

// What the list box and combo box messages do with the items alike (LB_ADDSTRING and
// CB_ADDSTRING, ...).
enum class ItemOp { Add, Insert, Remove, Count, Current, Select, Text, TextLength, Data, SetData, Find, FindExact };

class ListItems {
public:
    std::vector<ListEntry> entries;
    int current = -1;
    bool sorted = false;

    int Count() const { return static_cast<int>(entries.size()); }
    bool Valid(WPARAM index) const { return static_cast<intptr_t>(index) >= 0 && static_cast<intptr_t>(index) < Count(); }
    // The new item's index: at the end, or in order when sorted; -1 for a null string.
    int Add(LPCWSTR text);
    // At INDEX (-1: the end); -1 when INDEX is beyond the end or TEXT is null.
    int Insert(WPARAM index, LPCWSTR text);
    // The items left, or -1 for an index out of range.
    int Remove(WPARAM index);
    void Reset();
    // The first item after START (-1: from the top), wrapping round, whose text begins with
    // TEXT (EXACT: equals it), ignoring case; -1 when none.
    int Find(WPARAM start, LPCWSTR text, bool exact) const;
    // Sets the current item (-1 or out of range clears it); the index, or -1.
    int Select(WPARAM index);
    // The answer to OP with the message's parameters; -1 (LB_ERR, CB_ERR) for an index out of
    // range or a null buffer. Text copies the whole item: the caller's buffer must hold it.
    LRESULT Message(ItemOp op, WPARAM wParam, LPARAM lParam);
};

} // namespace Controls
