// tools/calendar-exchange/made_uid.cpp: UIDs made from an item's text.
#include "tools/calendar-exchange/made_uid.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

// Makes a UID from the FNV-1a hash of the item's text and appends -2, -3 and so on until the set
// of UIDs already made accepts it as new.
std::string MadeUid(std::string_view text, std::set<std::string>& made)
{
    uint64_t hash = 14695981039346656037ULL;   // FNV-1a
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char first[48];
    std::snprintf(first, sizeof first, "import-%016" PRIx64 "@noonlit", hash);
    std::string uid = first;
    for (int n = 2; !made.insert(uid).second; ++n)
        uid = first + std::string("-") + std::to_string(n);
    return uid;
}
