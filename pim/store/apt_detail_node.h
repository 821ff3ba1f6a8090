// pim/store/apt_detail_node.h: the list nodes built from detail records.
#pragma once

#include <cstdint>

#include "pimvale/apt_detail.h"

// Splits TEXT at commas and semicolons (a blank right after a separator or at the start is not
// part of the name; an empty name is none) and appends to INDEXES (COUNT used) the bit index the
// category view gives each name (-1 when it has none). A 33rd name and the rest are ignored with
// the message "최대 그릅 선택을 넘었습니다".
void FillCategoryIndexes(const WCHAR* text, int32_t& count, int32_t (&indexes)[32]);

// NODE's oid, subject ("[제목없음]" when empty), location, recurring, times and span flags,
// marks, and the bit index of each category name (-1 for a name the category view does not know).
_stAptNode MakeAptNode(const _stAptNodeDetail& detail);
