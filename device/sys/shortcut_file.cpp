// device/sys/shortcut_file.cpp: reading shortcut files.
#include "device/sys/shortcut_file.h"

#include <algorithm>

#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"

namespace {

constexpr DWORD kMaxShortcutBytes = 4096;      // a shortcut is one line; more is not a shortcut

// Strips spaces and tabs from both ends without copying; the result points into the caller's text
// and is valid only as long as that is.
std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

// The index after the icon file's last ',': decimal, optional sign; 0 when absent or malformed.
int IconIndexOf(std::u16string_view digits)
{
    digits = Trimmed(digits);
    bool negative = !digits.empty() && digits.front() == u'-';
    if (negative || (!digits.empty() && digits.front() == u'+'))
        digits.remove_prefix(1);
    // Nine digits reach at most 999999999, which fits an int, so the loop cannot overflow. "-101"
    // runs through 1, 10 and 101 and returns -101.
    if (digits.empty() || digits.size() > 9)
        return 0;
    int value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<ShortcutParts> ParseShortcut(std::u16string_view text)
{
    // Only the first '#' separates the count from the command, so later ones stay in the command.
    // The count before it is never checked.
    size_t hash = text.find(u'#');
    if (hash == std::u16string_view::npos)
        return std::nullopt;
    std::u16string_view line = text.substr(hash + 1);
    // npos is the largest size_t, so min picks whichever line end exists, and with neither the
    // whole rest is kept.
    line = line.substr(0, std::min(line.find(u'\r'), line.find(u'\n')));
    ShortcutParts parts;
    size_t question = line.find(u'?');
    if (question != std::u16string_view::npos) {
        std::u16string_view icon = line.substr(question + 1);
        // The last comma is used because a file name may contain commas: "\my,icons.dll,-101"
        // gives "\my,icons.dll" and -101. Without a comma the index stays 0.
        size_t comma = icon.rfind(u',');
        if (comma != std::u16string_view::npos) {
            parts.iconIndex = IconIndexOf(icon.substr(comma + 1));
            icon = icon.substr(0, comma);
        }
        parts.iconFile = std::u16string(Trimmed(icon));
        line = line.substr(0, question);
    }
    parts.command = std::u16string(Trimmed(line));
    // Checked after the icon part is cut off, so "5#?a.dll,1" counts as having no command.
    if (parts.command.empty())
        return std::nullopt;
    return parts;
}

std::u16string DecodeShortcutBytes(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string wide;
        // Pairs are read low byte first, starting after the mark; an odd last byte is dropped. The
        // unsigned casts keep bytes of 0x80 and above from sign-extending into the other half.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        return wide;
    }
    if (bytes.empty())
        return {};
    // The first call only measures and the second fills a string of exactly that length. The byte
    // count is explicit, so no terminator is needed or counted.
    int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (units <= 0)
        return {};
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), units);
    return wide;
}

std::optional<ShortcutParts> ReadShortcutFile(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes(kMaxShortcutBytes, '\0');
    DWORD read = 0;
    BOOL ok = ReadFile(file, bytes.data(), kMaxShortcutBytes, &read, nullptr);
    // Saved before CloseHandle, which may change the last error.
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        SetLastError(error);
        return std::nullopt;
    }
    // Cuts the buffer to the bytes actually read, so the zero filling does not end up in the text.
    bytes.resize(read);
    std::optional<ShortcutParts> parts = ParseShortcut(DecodeShortcutBytes(bytes));
    if (!parts)
        SetLastError(ERROR_BAD_FORMAT);
    return parts;
}

BOOL WINAPI SHGetShortcutTarget(LPCWSTR lnkPath, LPWSTR target, int cbMax)
{
    if (!lnkPath || !target || cbMax < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Emptied before the file is read, so a failed read leaves a terminated empty string.
    target[0] = 0;
    std::optional<ShortcutParts> parts = ReadShortcutFile(lnkPath);
    if (!parts)
        return FALSE;
    // One place is reserved for the terminator: with cbMax 10 and a 20-character command, 9
    // characters are copied, target[9] ends them and the call fails. With cbMax 1 only the
    // terminator is written.
    size_t fits = std::min(parts->command.size(), static_cast<size_t>(cbMax - 1));
    std::copy_n(parts->command.begin(), fits, target);
    target[fits] = 0;
    if (fits < parts->command.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}
