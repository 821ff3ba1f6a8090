// tools/noonlit-cal/date_arg.cpp: parsing of typed dates.
#include "tools/noonlit-cal/date_arg.h"

namespace {

// Reads 1..MAXDIGITS decimal digits up to the next '-' or the end; moves TEXT past them.
std::optional<int> ReadNumber(std::string_view& text, size_t maxDigits)
{
    size_t n = 0;
    int value = 0;
    while (n < text.size() && text[n] != '-') {
        // The digit limit is tested before the value grows, so at most four digits are ever added
        // up and a very long number is refused instead of overflowing. Signs and blanks fail the
        // digit test.
        if (text[n] < '0' || text[n] > '9' || n == maxDigits)
            return std::nullopt;
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    // An empty part is refused, as the month in "2004--04".
    if (n == 0)
        return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool ReadDash(std::string_view& text)
{
    if (text.empty() || text.front() != '-')
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<YearMonthDay> ParseDateArg(std::string_view text)
{
    const std::optional<int> year = ReadNumber(text, 4);
    if (!year || !ReadDash(text))
        return std::nullopt;
    const std::optional<int> month = ReadNumber(text, 2);
    if (!month || !ReadDash(text))
        return std::nullopt;
    const std::optional<int> day = ReadNumber(text, 2);
    // ReadNumber stops at a dash, so "2004-06-04-" still has one left over and is refused here.
    if (!day || !text.empty())
        return std::nullopt;
    // Days are limited to 31 whatever the month; 2004-02-31 passes and is left for the caller's
    // calendar check.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return YearMonthDay{*year, *month, *day};
}

std::optional<YearMonthDay> ParseMonthArg(std::string_view text)
{
    const std::optional<int> year = ReadNumber(text, 4);
    if (!year || !ReadDash(text))
        return std::nullopt;
    const std::optional<int> month = ReadNumber(text, 2);
    // A full date such as "2004-06-04" leaves "-04" behind and is therefore no month.
    if (!month || !text.empty() || *year < 1 || *month < 1 || *month > 12)
        return std::nullopt;
    return YearMonthDay{*year, *month, 1};
}
