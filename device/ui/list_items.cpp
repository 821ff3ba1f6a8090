// device/ui/list_items.cpp: the items of list boxes and combo boxes.
#include "device/ui/list_items.h"

#include "device/ui/control_support.h"

namespace Controls {

// Stores the items and keeps current on the same item while others are added or removed around it.
// Message maps each ItemOp onto these methods or a direct lookup, with -1 as the shared failure
// answer. Add alone reads sorted; Insert places an item where asked even in a sorted list.
int ListItems::Add(LPCWSTR text)
{
    if (!text)
        return -1;
    size_t at = entries.size();
    if (sorted) {
        at = 0;
        // Walking past equal texts puts a duplicate after its equals: Bee added to Ant, bee goes
        // to index 2.
        while (at < entries.size() && CompareNoCase(entries[at].text, text) <= 0)
            ++at;
    }
    entries.insert(entries.begin() + static_cast<ptrdiff_t>(at), ListEntry {text});
    if (current >= static_cast<int>(at))
        ++current;
    return static_cast<int>(at);
}

int ListItems::Insert(WPARAM index, LPCWSTR text)
{
    auto at = static_cast<intptr_t>(index);
    if (!text || at < -1 || at > Count())
        return -1;
    if (at == -1)
        at = Count();
    entries.insert(entries.begin() + at, ListEntry {text});
    // An item inserted at or before the current one pushes it down a row; a current of -1 stays,
    // because at is not negative here.
    if (current >= at)
        ++current;
    return static_cast<int>(at);
}

int ListItems::Remove(WPARAM index)
{
    if (!Valid(index))
        return -1;
    auto at = static_cast<int>(index);
    entries.erase(entries.begin() + at);
    // Removing the current item leaves no selection; removing an earlier one shifts it, so 4
    // becomes 3.
    if (current == at)
        current = -1;
    else if (current > at)
        --current;
    return Count();
}

void ListItems::Reset()
{
    entries.clear();
    current = -1;
}

int ListItems::Find(WPARAM start, LPCWSTR text, bool exact) const
{
    if (!text || entries.empty())
        return -1;
    std::u16string_view wanted(text);
    // With five items and start 3 the order is 4, 0, 1, 2, 3, so the start item is tried last; an
    // invalid start begins at 0.
    int from = Valid(start) ? static_cast<int>(start) + 1 : 0;
    for (int n = 0; n < Count(); ++n) {
        int i = (from + n) % Count();
        const std::u16string& t = entries[static_cast<size_t>(i)].text;
        if (exact ? EqualNoCase(t, wanted) : StartsWithNoCase(t, wanted))
            return i;
    }
    return -1;
}

int ListItems::Select(WPARAM index)
{
    current = Valid(index) ? static_cast<int>(index) : -1;
    return current;
}

LRESULT ListItems::Message(ItemOp op, WPARAM wParam, LPARAM lParam)
{
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    switch (op) {
    case ItemOp::Add:        return Add(text);
    case ItemOp::Insert:     return Insert(wParam, text);
    case ItemOp::Remove:     return Remove(wParam);
    case ItemOp::Count:      return Count();
    case ItemOp::Current:    return current;
    case ItemOp::Select:     return Select(wParam);
    // Here lParam is the caller's buffer to fill, not an input string.
    case ItemOp::Text:       return Valid(wParam) ? CopyWhole(entries[wParam].text, reinterpret_cast<LPWSTR>(lParam)) : -1;
    case ItemOp::TextLength: return Valid(wParam) ? static_cast<LRESULT>(entries[wParam].text.size()) : -1;
    case ItemOp::Data:       return Valid(wParam) ? entries[wParam].data : -1;
    case ItemOp::SetData:
        if (!Valid(wParam))
            return -1;
        entries[wParam].data = lParam;
        return TRUE;
    case ItemOp::Find:       return Find(wParam, text, false);
    case ItemOp::FindExact:  return Find(wParam, text, true);
    }
    return -1;
}

} // namespace Controls
