// item/shortcut_shell.cpp: shortcut icons and starts through the shell.
#include "item/shortcut_shell.h"

#include <string>

#include "device/sys/shell_execute.h"
#include "device/ui/shell_icons.h"
#include "device/win/win_constants.h"

HICON LoadShortcutIcon(const EnvShortcut& shortcut, IconSize size)
{
    const bool small = size == IconSize::Small;
    HICON icon = nullptr;
    // A set icon file decides alone: when it yields nothing, the target's own icon is not tried.
    if (shortcut.szIconFile[0]) {
        // The unwanted size gets a null pointer, so only one handle is made; like the one from
        // SHGetFileInfoW, it is the caller's to destroy.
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

void ExecuteShortcut(std::u16string_view path, std::u16string_view args)
{
    // A view need not end in a zero, but the shell reads zero-terminated strings, so both are
    // copied and kept alive across the call.
    const std::u16string file(path);
    const std::u16string parameters(args);
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);              // a target that cannot be started is not reported
}
