// settings/tunewell/command_line.cpp: the settings program's one switch.
#include "settings/tunewell/command_line.h"

namespace {

char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

bool IsNoRefreshCommandLine(std::u16string_view commandLine)
{
    constexpr std::u16string_view kNoRefresh = u"-NOREFRESH";
    if (commandLine.size() != kNoRefresh.size())
        return false;
    for (size_t i = 0; i < kNoRefresh.size(); ++i)
        if (Upper(commandLine[i]) != kNoRefresh[i])
            return false;
    return true;
}
