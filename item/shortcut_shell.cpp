// item/shortcut_shell.cpp: shortcut icons and starts through the shell.
#include "item/shortcut_shell.h"

#include <string>

#include "item/program_launch.h"

// FIXME: the shell's icon calls (ExtractIconExW, SHGetFileInfoW) are not on the device yet; until
// they are, shortcuts draw no icon.
HICON LoadShortcutIcon(const EnvShortcut&, IconSize)
{
    return nullptr;
}

// FIXME: the shell's execute call is not on the device yet; until it is, the target is started as
// a program, which serves programs but not documents.
void ExecuteShortcut(std::u16string_view path, std::u16string_view args)
{
    StartProgram(std::u16string(path), args);
}
