// settings/tunewell/shortcut_rules.cpp: the shortcut page's rules over plain values.
#include "settings/tunewell/shortcut_rules.h"

namespace {

// Turns shortcut text and a page width into plain values, without drawing, file access or state
// kept between calls. Names and targets go through LowerCase before they are matched, so the case
// they arrive in does not matter. IconRowOf chooses the geometry and its IconRow is passed on to
// IconPosition and IconAt, so hit testing works on the squares used for placement. AddPlaceOf and
// MovedShortcutIndex just compute an index; changing the list is left to the caller.
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
constexpr int kSmallPerRow = 10;
constexpr int kLargeSlots = 6;
constexpr int kRowTop = 3;
// The first row of small icons ends at y 19 (3 + 16), which leaves two pixels before the second.
constexpr int kSecondRowTop = 21;

} // namespace

std::u16string LowerCase(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return lower;
}

bool EndsWithExtension(std::u16string_view name, std::u16string_view extension)
{
    // Only NAME is lowered, so EXTENSION must be passed in lower case. The size test comes first
    // because the subtraction would wrap for a shorter name.
    return name.size() > extension.size() &&
           LowerCase(name.substr(name.size() - extension.size())) == extension;
}

bool IsProgramListFile(std::u16string_view name)
{
    return EndsWithExtension(name, u".lnk") || EndsWithExtension(name, u".exe");
}

std::optional<ShortcutTarget> ShortcutTargetOf(std::u16string_view target)
{
    const std::u16string lower = LowerCase(target);
    const size_t exe = lower.find(u".exe");
    if (exe == std::u16string::npos)
        return std::nullopt;
    const size_t cut = exe + 4;
    ShortcutTarget result;
    for (size_t i = 0; i < cut; ++i)
        if (lower[i] != u'"')
            result.path += lower[i];
    for (size_t i = cut; i < lower.size(); ++i) {
        const char16_t c = lower[i];
        // A blank counts as argument text, so in `a.exe" "my file"` the quote after the blank
        // already ends the arguments.
        if (result.args.empty() && c == u'"')
            continue;
        if (!result.args.empty() && (c == u'"' || c == u'?'))
            break;
        result.args += c;
    }
    return result;
}

ShortcutIcon ShortcutIconOf(std::u16string_view fileText)
{
    ShortcutIcon icon;
    const size_t mark = fileText.find(u'?');
    if (mark == std::u16string_view::npos)
        return icon;
    std::u16string_view part = fileText.substr(mark + 1);
    const size_t comma = part.find(u',');
    if (comma != std::u16string_view::npos) {
        int32_t index = 0;
        for (size_t i = comma + 1; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i)
            index = index * 10 + (part[i] - u'0');   // FIXME: very long digit runs wrap
        icon.index = index;
        // The index has to be read before this cut, which drops the comma and everything after it.
        part = part.substr(0, comma);
    }
    while (!part.empty() && (part.back() == u'\r' || part.back() == u'\n' || part.back() == 0))
        part.remove_suffix(1);
    icon.file = part;
    return icon;
}

IconRow IconRowOf(const EnvShortcuts& shortcuts, int width)
{
    // Tested before bTwoRows, so large icons get one row whatever that flag says.
    if (!shortcuts.bSmallIcons)
        return {width / kLargeSlots, kLargeIcon, kLargeSlots, 38};
    if (shortcuts.bTwoRows)
        return {width / kSmallPerRow, kSmallIcon, 2 * kSmallPerRow, 39};
    return {width / kSmallPerRow, kSmallIcon, kSmallPerRow, 21};
}

POINT IconPosition(const IconRow& row, int index)
{
    const int column = row.size == kSmallIcon ? index % kSmallPerRow : index;
    const int top = row.size == kSmallIcon && index >= kSmallPerRow ? kSecondRowTop : kRowTop;
    return {(row.pitch - row.size) / 2 + column * row.pitch, top};
}

int IconAt(const IconRow& row, int count, POINT pt)
{
    for (int i = 0; i < std::min(count, row.slots); ++i) {
        const POINT at = IconPosition(row, i);
        // With edges included, neighbours share a column when the pitch equals the size; the lower
        // index then wins.
        if (pt.x >= at.x && pt.x <= at.x + row.size && pt.y >= at.y && pt.y <= at.y + row.size)
            return i;
    }
    return -1;
}

AddPlace AddPlaceOf(const EnvShortcuts& shortcuts, int selected)
{
    const int place = selected >= 0 ? selected : shortcuts.bSmallIcons ? 19 : 5;
    // Appending uses the count itself, so no gap arises: three large icons and no selection give
    // index 3, not 5.
    if (shortcuts.nCount <= place)
        return {shortcuts.nCount, false};
    return {place, true};
}

std::optional<int> MovedShortcutIndex(const EnvShortcuts& shortcuts, int selected, int step)
{
    if (selected < 0 || selected >= shortcuts.nCount)
        return std::nullopt;
    if (step < 0)
        return selected > 0 ? std::optional<int>(selected - 1) : std::nullopt;
    if (selected + 1 < shortcuts.nCount && (shortcuts.bSmallIcons || selected <= 4))
        return selected + 1;
    return std::nullopt;
}
