// settings/tunewell/picker_rules.cpp: the file tree pickers' rules over plain values.
#include "settings/tunewell/picker_rules.h"

#include "settings/tunewell/shortcut_rules.h"

bool IsPickerFile(PickerKind kind, std::u16string_view name)
{
    if (kind == PickerKind::Program)
        return EndsWithExtension(name, u".exe");
    return EndsWithExtension(name, u".bmp") || EndsWithExtension(name, u".gif") ||
           EndsWithExtension(name, u".jpg");
}

std::u16string PickerItemPath(std::u16string_view text, std::span<const std::u16string> parents)
{
    std::u16string path(text);
    for (const std::u16string& parent : parents) {
        if (parent.starts_with(u'\\'))
            path = parent + path;
        else
            path = parent + u"\\" + path;
    }
    return path;
}

std::u16string FolderPattern(std::u16string_view path)
{
    if (path == u"\\")
        return u"\\*.*";
    return std::u16string(path) + u"\\*.*";
}
