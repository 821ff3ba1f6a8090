// device/sys/file_association.cpp: association lookup, command expansion and the defaults.
#include "device/sys/file_association.h"

#include <algorithm>

#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/fs/file_api.h"
#include "device/reg/registry_values.h"

namespace {

// Finds the command registered for a class of document and turns it into a program and an argument
// string. AssociationCommand reads the command text from HKEY_CLASSES_ROOT, going through the
// class name when given an extension. ExpandAssociationCommand splits such a text with
// SplitCommand and fills in its placeholders. WriteDefaultFileAssociations stores entries in the
// same layout that the lookup reads.
constexpr std::u16string_view kBlanks = u" \t";

std::u16string_view TrimLeft(std::u16string_view text)
{
    const size_t start = text.find_first_not_of(kBlanks);
    return start == std::u16string_view::npos ? std::u16string_view() : text.substr(start);
}

// The position just past the first ".exe" (any case) that ends a word; npos when none does.
size_t EndOfExeWord(std::u16string_view text)
{
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        if (_wcsnicmp(text.data() + i, u".exe", 4) != 0)
            continue;
        // The blank or end after it is what counts: in "a.exefile b.exe /s" the first ".exe" is
        // followed by "f" and passed over, and the result is 15, just past "b.exe".
        if (i + 4 == text.size() || kBlanks.find(text[i + 4]) != std::u16string_view::npos)
            return i + 4;
    }
    return std::u16string_view::npos;
}

struct DefaultAssociation {
    const char16_t* key;               // an extension, or a class with no extension of its own
    const char16_t* className;
};
constexpr DefaultAssociation kDefaults[] = {
    {u".txt", u"txtfile"},   {u".bmp", u"bmpfile"},   {u".jpg", u"jpegfile"}, {u".jpeg", u"jpegfile"},
    {u".gif", u"giffile"},   {u".png", u"pngfile"},   {u"Folder", u"Folder"},
};
constexpr const char16_t* kFileExplorer = u"\\Windows\\fexplore.exe";

// Only the key's presence matters; a key without a default value counts as existing.
bool KeyExists(std::u16string_view key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, std::u16string(key).c_str(), 0, 0, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

} // namespace

CommandParts SplitCommand(std::u16string_view command)
{
    command = TrimLeft(command);
    CommandParts parts;
    size_t end = 0;
    if (!command.empty() && command[0] == u'"') {
        const size_t close = command.find(u'"', 1);
        // Without a closing quote everything after the opening one is the program and no arguments
        // remain.
        parts.program = command.substr(1, close == std::u16string_view::npos ? command.size() - 1 : close - 1);
        end = close == std::u16string_view::npos ? command.size() : close + 1;
    } else {
        end = EndOfExeWord(command);
        // With no blank either, find_first_of gives npos and the minimum makes the whole text the
        // program.
        if (end == std::u16string_view::npos)
            end = std::min(command.find_first_of(kBlanks), command.size());
        parts.program = command.substr(0, end);
    }
    parts.arguments = TrimLeft(command.substr(end));
    return parts;
}

CommandParts ExpandAssociationCommand(std::u16string_view command, std::u16string_view document,
                                      std::u16string_view parameters)
{
    CommandParts parts = SplitCommand(command);
    const std::u16string quoted = u"\"" + std::u16string(document) + u"\"";
    const std::u16string_view in = parts.arguments;
    std::u16string out;
    bool documentPlaced = false;
    // A single pass over the command's own arguments: inserted text is not scanned again, so a
    // document named "50%1.txt" keeps its percent sign. A percent sign at the very end is copied
    // as it stands.
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != u'%' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        const char16_t code = in[++i];
        if (code == u'1') {
            // Here i stands on the "1", so i - 2 is the character before the percent sign. Both
            // neighbours must be quotes; otherwise the path brings its own pair.
            const bool alreadyQuoted = i >= 2 && in[i - 2] == u'"' && i + 1 < in.size() && in[i + 1] == u'"';
            out += alreadyQuoted ? std::u16string(document) : quoted;
            documentPlaced = true;
        } else if (code == u'*') {
            out += parameters;
        } else if (code == u'%') {
            out += u'%';
        } else {
            // An unknown code keeps its percent sign, so "%2" passes through unchanged.
            out += u'%';
            out += code;
        }
    }
    if (!documentPlaced)
        out += (out.empty() ? u"" : u" ") + quoted;
    parts.arguments = std::move(out);
    return parts;
}

std::optional<std::u16string> AssociationCommand(std::u16string_view className, std::u16string_view verb)
{
    if (className.empty())
        return std::nullopt;
    std::u16string name(className);
    // ".txt" leads to its default value, such as "txtfile", and then to
    // "txtfile\shell\open\command". Only one such step is taken.
    if (name[0] == u'.') {
        std::optional<std::u16string> progId = ReadRegistryString(HKEY_CLASSES_ROOT, name, u"");
        if (!progId || progId->empty())
            return std::nullopt;
        name = *progId;
    }
    const std::u16string key = name + u"\\shell\\" + std::u16string(verb.empty() ? u"open" : verb) + u"\\command";
    std::optional<std::u16string> command = ReadRegistryString(HKEY_CLASSES_ROOT, key, u"");
    if (!command || TrimLeft(*command).empty())
        return std::nullopt;
    return command;
}

bool WriteDefaultFileAssociations()
{
    if (GetFileAttributesW(kFileExplorer) == INVALID_FILE_ATTRIBUTES)
        return true;                                  // nothing on the device opens them
    const std::u16string command = u"\"" + std::u16string(kFileExplorer) + u"\" \"%1\"";
    for (const DefaultAssociation& entry : kDefaults) {
        // An existing extension skips the whole entry, including its class command. The first
        // failed write ends the loop and leaves the earlier entries in place.
        if (KeyExists(entry.key))
            continue;                                 // a person's or a program's own stays
        if (entry.key[0] == u'.' && !WriteRegistryString(HKEY_CLASSES_ROOT, entry.key, u"", entry.className))
            return false;
        const std::u16string commandKey = std::u16string(entry.className) + u"\\shell\\open\\command";
        // Several extensions can share a class: ".jpeg" finds the jpegfile command that ".jpg" may
        // just have written.
        if (!KeyExists(commandKey) && !WriteRegistryString(HKEY_CLASSES_ROOT, commandKey, u"", command))
            return false;
    }
    return true;
}
