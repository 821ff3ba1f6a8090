// settings/tunewell/item_order.cpp: rows of the section list and the item list they make.
#include "settings/tunewell/item_order.h"

namespace {

constexpr std::u16string_view kKindNames[] = {u"일정", u"날씨", u"개인정보", u"바로가기", u"알람"};

} // namespace

std::u16string_view ItemKindName(int32_t kind)
{
    if (kind < 1 || kind > 5)
        return {};
    return kKindNames[kind - 1];
}

std::vector<ItemRow> ItemRowsOf(const EnvItemList& list)
{
    std::vector<ItemRow> rows;
    for (const EnvItemEntry& entry : list.entries)
        if (!ItemKindName(entry.nKind).empty())
            rows.push_back({entry.nKind, entry.bShown != 0});
    return rows;
}

EnvItemList ItemListOf(const std::vector<ItemRow>& rows)
{
    EnvItemList list {};
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (i < rows.size())
            list.entries[i] = {rows[i].nKind, 0, rows[i].bShown ? 1 : 0};
        else
            list.entries[i] = {0, 0, 1};
    }
    return list;
}

std::optional<int> MovedRowIndex(int selected, int count, int step)
{
    const int target = selected + step;
    if (selected < 0 || selected >= count || target < 0 || target >= count)
        return std::nullopt;
    return target;
}
