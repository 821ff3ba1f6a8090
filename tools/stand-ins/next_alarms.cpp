// tools/stand-ins/next_alarms.cpp: encoding the next alarms and reading Chimewell's command line.
#include "tools/stand-ins/next_alarms.h"

namespace {

// Turns Chimewell's command line into alarms and alarms into the registry bytes. Parsing splits
// the line at spaces, then reads name and time words in pairs; encoding writes each number low
// byte first, whatever the host's byte order. The two halves share only NextAlarm and keep no
// state.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The words are views into text, so they are valid only while its characters live. Runs of spaces
// give no empty words, and a name cannot contain a space.
std::vector<std::u16string_view> Words(std::u16string_view text)
{
    std::vector<std::u16string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != u' ')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Digits at [at, at + n) as a number; nullopt when any is not a digit.
std::optional<int> Digits(std::u16string_view s, size_t at, size_t n)
{
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return std::nullopt;
        v = v * 10 + (s[i] - u'0');
    }
    return v;
}

// "YYYY-MM-DDTHH:MM".
bool ParseWhen(std::u16string_view s, NextAlarm& alarm)
{
    if (s.size() != 16 || s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':')
        return false;
    // The length test above keeps these fixed positions inside the string, since Digits does no
    // bounds check of its own.
    auto y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2), h = Digits(s, 11, 2), mi = Digits(s, 14, 2);
    if (!y || !mo || !d || !h || !mi || *mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 || *mi > 59)
        return false;
    alarm.year = static_cast<uint16_t>(*y);
    alarm.month = static_cast<uint16_t>(*mo);
    alarm.day = static_cast<uint16_t>(*d);
    alarm.hour = static_cast<uint16_t>(*h);
    alarm.minute = static_cast<uint16_t>(*mi);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeNextAlarms(const std::vector<NextAlarm>& alarms)
{
    std::vector<uint8_t> out;
    size_t count = std::min<size_t>(alarms.size(), 2);
    Put32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const NextAlarm& a = alarms[i];
        // The length counts bytes, not characters: a two-unit name is written as 4.
        Put32(out, static_cast<uint32_t>(a.name.size() * 2));
        for (char16_t c : a.name)
            Put16(out, c);
        for (uint16_t v : {a.year, a.month, a.day, a.hour, a.minute})
            Put16(out, v);
    }
    return out;
}

std::optional<std::vector<NextAlarm>> ParseChimewellCommand(std::u16string_view commandLine)
{
    std::vector<std::u16string_view> words = Words(commandLine);
    // An empty list is a valid result that clears the alarms, unlike nullopt, which tells the
    // caller to change nothing.
    if (words.size() == 1 && words[0] == u"-clear")
        return std::vector<NextAlarm> {};
    if (words.empty() || words[0] != u"-set" || (words.size() != 3 && words.size() != 5))
        return std::nullopt;
    std::vector<NextAlarm> alarms;
    // Names sit at odd positions with their times after them: five words give pairs 1-2 and 3-4.
    // One bad time rejects the whole command.
    for (size_t i = 1; i + 1 < words.size(); i += 2) {
        NextAlarm alarm;
        alarm.name = std::u16string(words[i]);
        if (!ParseWhen(words[i + 1], alarm))
            return std::nullopt;
        alarms.push_back(std::move(alarm));
    }
    return alarms;
}
