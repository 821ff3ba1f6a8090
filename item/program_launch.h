// item/program_launch.h: the outside programs the item starts: their paths from the current
// user's registry, the file-exists test and the start itself.
#pragma once

#include <string>
#include <string_view>

#include "device/base/wintypes.h"

struct RegistryText {
    bool keyOpened = false;
    bool read = false;                  // a string value of at most the bytes asked for
    std::u16string text;                // empty unless read
};

// The string value NAME of HKEY_CURRENT_USER\KEY, read into a buffer of MAXBYTES bytes. A value
// that is not a string or does not fit is not read; a value without a terminator is cut at the
// buffer's end.
RegistryText ReadRegistryText(LPCWSTR key, LPCWSTR name, DWORD maxBytes);
// The "EXE" value (at most 256 bytes) of KEY when it names an existing file, else empty.
std::u16string ReadProgramPath(LPCWSTR key);
bool FileExists(const std::u16string& path);
// Starts PATH with COMMANDLINE: no inheritance, no flags, default environment and folder. A start
// that fails is not reported to the user; the answer says whether it started.
bool StartProgram(const std::u16string& path, std::u16string_view commandLine);
