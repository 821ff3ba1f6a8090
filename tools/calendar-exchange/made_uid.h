// tools/calendar-exchange/made_uid.h: UIDs for items a file gives without one.
#pragma once

#include <set>
#include <string>
#include <string_view>

// A UID made from the item's text, the same for the same text, so that importing a file again
// finds the items stored before; an item alike in every line to one already given a UID (MADE)
// gets a number after it.
std::string MadeUid(std::string_view text, std::set<std::string>& made);
