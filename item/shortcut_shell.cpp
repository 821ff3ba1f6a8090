// item/shortcut_shell.cpp: shortcut icons and starts through the shell.
#include "item/shortcut_shell.h"

#include <string>

#include "device/ui/shell_icons.h"
#include "item/program_launch.h"

HICON LoadShortcutIcon(const EnvShortcut& shortcut, IconSize size)
{
    const bool small = size == IconSize::Small;
    HICON icon = nullptr;
    if (shortcut.szIconFile[0]) {
        if (ExtractIconExW(shortcut.szIconFile, shortcut.nIconIndex, small ? nullptr : &icon, small ? &icon : nullptr,
                           1) == 0)
            return nullptr;
        return icon;
    }
    SHFILEINFOW info {};
    if (!SHGetFileInfoW(shortcut.szPath, 0, &info, sizeof info, SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON)))
        return nullptr;
    return info.hIcon;
}

// FIXME: the device has no shell execute call yet; the target is started as a program, which
// serves programs but not documents.
void ExecuteShortcut(std::u16string_view path, std::u16string_view args)
{
    StartProgram(std::u16string(path), args);
}
