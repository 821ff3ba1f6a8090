// settings/tunewell/settings_backup.h: copying the settings file out to a backup and a backup
// back over it.
// 1. A copy never leaves a half-written target: the bytes go to a temporary file in the target's
//    folder first, and only a complete temporary replaces the target. The old target is renamed
//    aside during the swap and renamed back if the swap fails.
// 2. A restore copies only a settings file: exactly the settings file's size with its magic and
//    version. Anything else leaves the current settings file untouched.
// 3. Every failure carries the platform's error code, so the user can be told why.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/base/wintypes.h"

// Whether BYTES are a whole settings file (size and header).
bool IsSettingsImage(std::span<const uint8_t> bytes);

enum class CopyResult { Copied, NotSettingsFile, Failed };

struct CopyOutcome {
    CopyResult result;
    DWORD error = 0;   // with Failed: the platform's error code
};

// Copies the file SOURCE over TARGET (created or replaced) as rule 1 says. With
// CopyCheck::SettingsFile a source that is not a settings file is refused (rule 2).
enum class CopyCheck { None, SettingsFile };
CopyOutcome CopySettingsFile(const std::u16string& source, const std::u16string& target,
                             CopyCheck check);

// The message that tells the user why a copy failed, for an error code.
std::u16string CopyFailureText(DWORD error);
