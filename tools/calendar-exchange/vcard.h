// tools/calendar-exchange/vcard.h: contacts as vCard 3.0 text (RFC 2426), with lunar birthdays
// and anniversaries marked by an X-NOONLIT-LUNAR=TRUE parameter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/calendar-exchange/exchange_model.h"

struct VcardReadResult {
    bool readable = false;                   // false: no BEGIN:VCARD ... END:VCARD at all
    std::string error;
    std::vector<ExchangeContact> contacts;
    std::vector<ExchangeProblem> problems;
};

// Reads every card of the text (UTF-8, folded lines, CRLF or LF). A card cut short is a problem,
// not a contact.
VcardReadResult ReadVcards(std::string_view text);
std::string WriteVcards(const std::vector<ExchangeContact>& contacts);
