// Arbitrary bytes as a shortcut's target and file text (UTF-16), as the owner record and as a
// backup file: the parts found lie inside their input, the owner text is at most the record's
// characters with its line breaks, and only a whole settings file counts as one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "settings/envfile/env_layout.h"
#include "settings/tunewell/owner_record.h"
#include "settings/tunewell/settings_backup.h"
#include "settings/tunewell/shortcut_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    if (std::optional<ShortcutTarget> target = ShortcutTargetOf(text)) {
        if (target->path.size() + target->args.size() > text.size() || !target->path.ends_with(u".exe"))
            __builtin_trap();
    }
    const ShortcutIcon icon = ShortcutIconOf(text);
    if (icon.file.size() > text.size())
        __builtin_trap();
    const std::span<const uint8_t> bytes(data, size);
    if (OwnerTextOfRecord(bytes).size() > kOwnerRecordMaxBytes / 2 + 8)
        __builtin_trap();
    if (IsSettingsImage(bytes) && size != kEnvFileSize)
        __builtin_trap();
    return 0;
}
