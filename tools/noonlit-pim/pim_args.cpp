// tools/noonlit-pim/pim_args.cpp: splitting the command line and reading its values.
#include "tools/noonlit-pim/pim_args.h"

#include <algorithm>
#include <cstdio>

namespace {

// Looks up gathered options and converts dates and weekday lists between text and the object
// model's values. A name's place in this table is its bit number, shared by ParseWeekdays and
// FormatWeekdays: SU is 1, MO 2 and WE 8, so MO,WE becomes 10 and 10 is written back as MO,WE.
// Reordering the table would change both directions.
const char* const kDayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

} // namespace

bool PimArgs::Has(const std::string& name) const
{
    return std::find(flags.begin(), flags.end(), name) != flags.end() || options.count(name);
}

std::optional<std::string> PimArgs::Get(const std::string& name) const
{
    auto found = options.find(name);
    if (found == options.end() || found->second.empty())
        return std::nullopt;
    return found->second.back();
}

std::optional<DATE> ParseWhen(const std::string& text)
{
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    // The count tells how much matched and the length pins the widths: 3 fields in 10 characters,
    // or 5 in 16. Trailing text after the minutes lands in tail and makes the count 6.
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &m, &d, &h, &mi, &tail);
    if (!((n == 3 && text.size() == 10) || (n == 5 && text.size() == 16)))
        return std::nullopt;
    SYSTEMTIME st{static_cast<WORD>(y), static_cast<WORD>(m), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                  static_cast<WORD>(mi), 0, 0};
    DATE date = 0;
    if (y < 1900 || y > 2999 || !SystemTimeToVariantTime(&st, &date))
        return std::nullopt;
    return date;
}

std::string FormatWhen(DATE date, bool withTime)
{
    if (date == kNoDate)
        return "-";
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st))
        return "?";
    // YYYY-MM-DD[THH:MM], each number zero-padded to its width (listings print one per item).
    std::string text;
    // Digits come out lowest first, so they are stored and then added backwards: 6 at width 2
    // gives one zero, then 6. The do loop gives the value 0 its digit.
    auto put = [&text](unsigned value, size_t width) {
        char digits[8];
        size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        text.append(n < width ? width - n : 0, '0');
        while (n)
            text += digits[--n];
    };
    put(st.wYear, 4);
    text += '-';
    put(st.wMonth, 2);
    text += '-';
    put(st.wDay, 2);
    if (withTime) {
        text += 'T';
        put(st.wHour, 2);
        text += ':';
        put(st.wMinute, 2);
    }
    return text;
}

long ParseWeekdays(const std::string& text)
{
    long mask = 0;
    size_t at = 0;
    // Equality is let in so that a trailing comma, as in MO, yields an empty name and thus 0, as
    // an empty text does.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string day = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        auto found = std::find(std::begin(kDayNames), std::end(kDayNames), day);
        if (found == std::end(kDayNames))
            return 0;
        mask |= 1L << (found - std::begin(kDayNames));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return mask;
}

std::string FormatWeekdays(long mask)
{
    std::string out;
    for (int i = 0; i < 7; ++i) {
        if (!(mask & (1L << i)))
            continue;
        if (!out.empty())
            out += ",";
        out += kDayNames[i];
    }
    return out;
}
