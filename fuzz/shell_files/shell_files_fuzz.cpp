// Arbitrary bytes as a shortcut file (decoded as the shell decodes them, then parsed), as an
// association command (split and filled in) and as a module file scanned for embedded icons:
// parts must lie inside the text, a filled-in command must hold the document, every icon found
// must have the size its pixels say.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/gdi/module_file_icons.h"
#include "device/sys/file_association.h"
#include "device/sys/shortcut_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text = DecodeShortcutBytes(bytes);
    if (std::optional<ShortcutParts> parts = ParseShortcut(text)) {
        if (parts->command.empty() || parts->command.size() > text.size() || parts->iconFile.size() > text.size())
            __builtin_trap();
    }
    const CommandParts split = SplitCommand(text);
    if (split.program.size() > text.size() || split.arguments.size() > text.size())
        __builtin_trap();
    const CommandParts filled = ExpandAssociationCommand(text, u"\\My Documents\\a b.txt", u"-p");
    if (filled.arguments.find(u"\\My Documents\\a b.txt") == std::u16string::npos)
        __builtin_trap();
    for (const PixelArt& art : FindEmbeddedIcons(bytes))
        if (art.kind != PixelArt::Kind::Icon || art.pixels.size() != static_cast<size_t>(art.width) * art.height)
            __builtin_trap();
    return 0;
}
