// device/sys/shortcut_file.h: the shell's shortcut files (".lnk") and SHGetShortcutTarget.
// A shortcut file is one line of text, "<N>#<command line>[?<icon file>,<index>]": N counts the
// characters after '#' and is not relied on; the command is the target, quoted or not, and its
// arguments; the optional icon part names an icon file and an index (negative: a resource id).
// Files are in the system code page, or UTF-16 when they start with a byte-order mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/base/wintypes.h"

struct ShortcutParts {
    std::u16string command;            // target and arguments as written, quotes kept
    std::u16string iconFile;           // empty: the target's own icon
    int iconIndex = 0;
};

// The parts of a shortcut's text (already decoded); nullopt when there is no '#' or no command.
std::optional<ShortcutParts> ParseShortcut(std::u16string_view text);
// The decoded text of a shortcut file's bytes (BOM: UTF-16, else the system code page).
std::u16string DecodeShortcutBytes(std::string_view bytes);
// The parts of the shortcut file at device path PATH; nullopt with the last error set
// (the file's error, or ERROR_BAD_FORMAT).
std::optional<ShortcutParts> ReadShortcutFile(LPCWSTR path);

// The target (the command part) of shortcut LNKPATH into TARGET, at most CBMAX characters with
// the terminator. FALSE when the file cannot be read (its error), is not a shortcut
// (ERROR_BAD_FORMAT), a pointer is null or CBMAX < 1 (ERROR_INVALID_PARAMETER), or the target
// does not fit (ERROR_INSUFFICIENT_BUFFER; TARGET holds the cut, terminated text).
BOOL WINAPI SHGetShortcutTarget(LPCWSTR lnkPath, LPWSTR target, int cbMax);
