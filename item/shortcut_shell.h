// item/shortcut_shell.h: what the shortcut panel asks of the shell: a shortcut's icon and the start
// of its target.
#pragma once

#include <string_view>

#include "device/base/wintypes.h"
#include "settings/envfile/env_layout.h"

enum class IconSize { Small, Large };

// With an icon file: its icon number nIconIndex in SIZE; without one: the shell's icon of the
// target path. NULL when the file or the target has none (it then draws nothing).
HICON LoadShortcutIcon(const EnvShortcut& shortcut, IconSize size);
// Asks the shell to execute PATH (no verb, shown normally), with ARGS as parameters when not
// empty. A failure is silent.
void ExecuteShortcut(std::u16string_view path, std::u16string_view args);
