// settings/envfile/module_folder.h: the folder a program or library is installed in, where its
// settings file lies.
#pragma once

#include <string>
#include <string_view>

#include "device/base/wintypes.h"

// The folder part of a path: everything up to and including the last backslash; empty without one.
std::u16string_view FolderOfPath(std::u16string_view path);
// The folder of MODULE's own file (null: the program itself); empty when the system cannot name it.
std::u16string ModuleFolder(HMODULE module);
