// pim/store/apt_detail_node.h: the day-list node built from an appointment detail record.
#pragma once

#include "pimvale/apt_detail.h"

// NODE's oid, subject ("[제목없음]" when empty), location, recurring, times and span flags,
// marks, and the bit index of each category name (-1 for a name the category view does not know).
_stAptNode MakeAptNode(const _stAptNodeDetail& detail);
