// device/fs/storage_cards.cpp: the storage card list setting.
#include "device/fs/storage_cards.h"

#include "device/base/codepage.h"
#include "device/base/device_settings.h"

namespace {

// Converts one '|'-separated device setting to a list of names and back, and looks up a path's
// first component in it. Each lookup asks for the setting again, so a changed list needs no reload
// step.
constexpr const char* kSetting = "storage_cards";

} // namespace

std::vector<std::u16string> StorageCardNames()
{
    std::u16string list = Utf8ToWide(ReadDeviceSetting(kSetting).value_or("Storage Card"));
    std::vector<std::u16string> names;
    size_t start = 0;
    // Empty pieces are skipped: "A||B" gives A and B. The last name has no separator, so end
    // becomes the size and start then passes it, ending the loop.
    while (start <= list.size()) {
        size_t end = list.find(u'|', start);
        if (end == std::u16string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

bool SetStorageCardNames(const std::vector<std::u16string>& names)
{
    std::u16string list;
    for (const std::u16string& name : names) {
        // An empty name or one containing the separator would not read back as the same list, so
        // nothing is written.
        if (name.empty() || name.find(u'|') != std::u16string::npos)
            return false;
        if (!list.empty())
            list += u'|';
        list += name;
    }
    return WriteDeviceSetting(kSetting, WideToUtf8(list));
}

bool IsStorageCard(const ResolvedPath& path)
{
    return path.components.size() == 1 && !StorageCardOf(path).empty();
}

std::u16string StorageCardOf(const ResolvedPath& path)
{
    // The root has no components and therefore belongs to no card.
    if (path.components.empty())
        return {};
    for (const std::u16string& name : StorageCardNames())
        if (SameDeviceName(name, path.components[0]))
            return name;
    return {};
}
