// settings/tunewell/item_order.h: the rows of the common page's section list and the item list
// they make. Each row is one section of the Today item: its name, its kind, its shown flag.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "settings/envfile/env_layout.h"

struct ItemRow {
    int32_t nKind;   // an EnvItemKind value, 1 to 5
    bool bShown;
};

// The name the list shows for KIND ("일정", "날씨", "개인정보", "바로가기", "알람"); empty for
// any other value.
std::u16string_view ItemKindName(int32_t kind);

// One row per entry of LIST whose kind is 1 to 5, in file order; other entries get none.
std::vector<ItemRow> ItemRowsOf(const EnvItemList& list);

// The five entries the list's ROWS make, in row order, height slot 0; entries without a row get
// kind 0 and shown 1. Rows beyond five are outside the contract (the page never has more).
EnvItemList ItemListOf(const std::vector<ItemRow>& rows);

// Where the row SELECTED moves with STEP (-1 up, +1 down) in a list of COUNT rows; nullopt when
// nothing moves (no selection, the top row up, the bottom row down).
std::optional<int> MovedRowIndex(int selected, int count, int step);
