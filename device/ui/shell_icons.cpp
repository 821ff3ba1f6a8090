// device/ui/shell_icons.cpp: which icon a file shows, icon extraction, the system image lists.
#include "device/ui/shell_icons.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/fs/device_path.h"
#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_constants.h"
#include "device/gdi/module_file_icons.h"
#include "device/gdi/module_resources.h"
#include "device/sys/program_image.h"
#include "device/sys/shortcut_file.h"

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

namespace {

constexpr int kLarge = 32;
constexpr int kSmall = 16;
constexpr int kMaxShortcutHops = 4;            // a shortcut to a shortcut to ...

enum class ShellIcon { Folder, Program, Document };

struct ChosenIcon {
    PixelArt art;
    std::string key;                           // what the system image lists know it by
};

// The system image lists of rule 4.
struct SystemImageLists {
    std::mutex lock;                           // guards everything here
    HIMAGELIST small = nullptr;
    HIMAGELIST large = nullptr;
    std::map<std::string, int> indexes;        // ChosenIcon::key -> index in both lists
};

SystemImageLists& Lists()
{
    static SystemImageLists* lists = new SystemImageLists;   // lives as long as the process
    return *lists;
}

void Anchor() {}

std::optional<PixelArt> ShellArt(ShellIcon which)
{
    const char16_t* name = which == ShellIcon::Folder    ? u"IDI_SHELL_FOLDER"
                           : which == ShellIcon::Program ? u"IDI_SHELL_PROGRAM"
                                                         : u"IDI_SHELL_DOCUMENT";
    std::shared_ptr<const PixelArt> art =
        FindModuleResource(ModuleInstanceOf(reinterpret_cast<const void*>(&Anchor)), name, PixelArt::Kind::Icon);
    if (!art)
        return std::nullopt;
    return *art;
}

std::optional<ChosenIcon> FromShell(ShellIcon which)
{
    std::optional<PixelArt> art = ShellArt(which);
    if (!art)
        return std::nullopt;
    return ChosenIcon {std::move(*art), "shell:" + std::to_string(static_cast<int>(which))};
}

bool EndsWith(std::u16string_view name, std::u16string_view suffix)
{
    return name.size() >= suffix.size() && SameDeviceName(name.substr(name.size() - suffix.size()), suffix);
}

// The icons of the module file at device path PATH; nullopt when it is not a module file.
std::optional<std::vector<PixelArt>> ModuleIcons(std::u16string_view path, std::string& hostKey)
{
    DWORD error = 0;
    std::optional<ProgramImage> image = FindProgramImage(path, u"", {}, error);
    if (!image)
        return std::nullopt;
    hostKey = image->hostFile.string();
    return ReadModuleFileIcons(image->hostFile);
}

// The icon INDEX of module PATH (rule 1); nullopt when there is none such.
std::optional<ChosenIcon> FromModule(std::u16string_view path, int index)
{
    std::string hostKey;
    std::optional<std::vector<PixelArt>> icons = ModuleIcons(path, hostKey);
    if (!icons)
        return std::nullopt;
    for (size_t i = 0; i < icons->size(); ++i) {
        const PixelArt& art = (*icons)[i];
        if (index >= 0 ? static_cast<size_t>(index) == i : art.id == -index)
            return ChosenIcon {art, hostKey + "#" + std::to_string(i)};
    }
    return std::nullopt;
}

// The program part of a shortcut's command: the quoted part, else up to its first ".exe", else
// up to its first blank.
std::u16string CommandTarget(std::u16string_view command)
{
    if (!command.empty() && command.front() == u'"') {
        command.remove_prefix(1);
        return std::u16string(command.substr(0, command.find(u'"')));
    }
    std::u16string folded;
    for (char16_t c : command)
        folded.push_back(FoldCase(c));
    size_t exe = folded.find(u".exe");
    if (exe != std::u16string::npos)
        return std::u16string(command.substr(0, exe + 4));
    return std::u16string(command.substr(0, command.find(u' ')));
}

std::optional<ChosenIcon> IconOf(std::u16string_view path, DWORD attributes, int hops);

std::optional<ChosenIcon> FromShortcut(std::u16string_view path, int hops)
{
    std::optional<ShortcutParts> parts = ReadShortcutFile(std::u16string(path).c_str());
    if (!parts)
        return FromShell(ShellIcon::Document);
    if (!parts->iconFile.empty())
        if (std::optional<ChosenIcon> icon = FromModule(parts->iconFile, parts->iconIndex))
            return icon;
    std::u16string target = CommandTarget(parts->command);
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || hops >= kMaxShortcutHops)
        return FromShell(EndsWith(target, u".exe") ? ShellIcon::Program : ShellIcon::Document);
    return IconOf(target, attributes, hops + 1);
}

// Rules 1 and 2 for the file PATH with ATTRIBUTES.
std::optional<ChosenIcon> IconOf(std::u16string_view path, DWORD attributes, int hops)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FromShell(ShellIcon::Folder);
    if (EndsWith(path, u".lnk"))
        return FromShortcut(path, hops);
    if (std::optional<ChosenIcon> icon = FromModule(path, 0))
        return icon;
    std::string hostKey;
    if (EndsWith(path, u".exe") || EndsWith(path, u".dll") || ModuleIcons(path, hostKey))
        return FromShell(ShellIcon::Program);
    return FromShell(ShellIcon::Document);
}

// The index of ICON in both system image lists, added when new; -1 when the lists cannot be made.
int SystemIndexOf(const ChosenIcon& icon)
{
    SystemImageLists& lists = Lists();
    std::scoped_lock lock(lists.lock);
    if (auto found = lists.indexes.find(icon.key); found != lists.indexes.end())
        return found->second;
    if (!lists.small)
        lists.small = ImageList_Create(kSmall, kSmall, ILC_MASK | ILC_COLOR32, 8, 8);
    if (!lists.large)
        lists.large = ImageList_Create(kLarge, kLarge, ILC_MASK | ILC_COLOR32, 8, 8);
    if (!lists.small || !lists.large)
        return -1;
    HICON small = CreateIconFromArt(icon.art, kSmall, kSmall);
    HICON large = CreateIconFromArt(icon.art, kLarge, kLarge);
    int index = small && large ? ImageList_AddIcon(lists.small, small) : -1;
    if (index >= 0 && ImageList_AddIcon(lists.large, large) != index)
        index = -1;                            // the lists went out of step; nothing is cached
    DestroyIcon(small);
    DestroyIcon(large);
    if (index >= 0)
        lists.indexes[icon.key] = index;
    return index;
}

HIMAGELIST SystemList(bool small)
{
    SystemImageLists& lists = Lists();
    std::scoped_lock lock(lists.lock);
    return small ? lists.small : lists.large;
}

std::u16string_view FileNameOf(std::u16string_view path)
{
    size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// The shell's type name: "File Folder", "Application", "Shortcut", "<EXT> File" or "File".
std::u16string TypeNameOf(std::u16string_view path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return u"File Folder";
    if (EndsWith(path, u".exe"))
        return u"Application";
    if (EndsWith(path, u".lnk"))
        return u"Shortcut";
    std::u16string_view name = FileNameOf(path);
    size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || dot + 1 == name.size())
        return u"File";
    std::u16string ext;
    for (char16_t c : name.substr(dot + 1))
        ext.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    return ext + u" File";
}

void CopyCut(std::u16string_view text, WCHAR* out, size_t capacity)
{
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
}

} // namespace

UINT WINAPI ExtractIconExW(LPCWSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall, UINT nIcons)
try {
    if (!lpszFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string hostKey;
    std::optional<std::vector<PixelArt>> icons = ModuleIcons(lpszFile, hostKey);
    if (!icons) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!phiconLarge && !phiconSmall)
        return static_cast<UINT>(icons->size());
    UINT extracted = 0;
    for (UINT n = 0; n < nIcons; ++n) {
        std::optional<ChosenIcon> icon =
            nIconIndex < 0 ? (n == 0 ? FromModule(lpszFile, nIconIndex) : std::nullopt)
                           : FromModule(lpszFile, nIconIndex + static_cast<int>(n));
        if (!icon)
            break;
        if (phiconLarge)
            phiconLarge[n] = CreateIconFromArt(icon->art, kLarge, kLarge);
        if (phiconSmall)
            phiconSmall[n] = CreateIconFromArt(icon->art, kSmall, kSmall);
        ++extracted;
    }
    if (extracted == 0)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return extracted;
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

DWORD_PTR WINAPI SHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW* psfi, UINT cbFileInfo,
                                UINT uFlags)
try {
    if (!pszPath || (!psfi && (uFlags & ~SHGFI_SYSICONINDEX & ~SHGFI_SMALLICON & ~SHGFI_USEFILEATTRIBUTES)) ||
        (psfi && cbFileInfo < sizeof(SHFILEINFOW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view path(pszPath, wcslen(pszPath));
    DWORD attributes = dwFileAttributes;
    if (!(uFlags & SHGFI_USEFILEATTRIBUTES)) {
        attributes = GetFileAttributesW(pszPath);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return 0;                          // GetFileAttributesW set the error
    }
    bool small = uFlags & SHGFI_SMALLICON;
    std::optional<ChosenIcon> icon;
    if (uFlags & (SHGFI_ICON | SHGFI_SYSICONINDEX)) {
        icon = (uFlags & SHGFI_USEFILEATTRIBUTES)
                   ? FromShell(attributes & FILE_ATTRIBUTE_DIRECTORY ? ShellIcon::Folder
                               : EndsWith(path, u".exe")             ? ShellIcon::Program
                                                                     : ShellIcon::Document)
                   : IconOf(path, attributes, 0);
        if (!icon) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
    }
    if (psfi) {
        psfi->dwAttributes = attributes;
        if (uFlags & SHGFI_ICON)
            psfi->hIcon = CreateIconFromArt(icon->art, small ? kSmall : kLarge, small ? kSmall : kLarge);
        if (uFlags & SHGFI_DISPLAYNAME)
            CopyCut(FileNameOf(path), psfi->szDisplayName, MAX_PATH);
        if (uFlags & SHGFI_TYPENAME)
            CopyCut(TypeNameOf(path, attributes), psfi->szTypeName, 80);
    }
    if (uFlags & SHGFI_SYSICONINDEX) {
        int index = SystemIndexOf(*icon);
        if (index < 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        if (psfi)
            psfi->iIcon = index;
        return reinterpret_cast<DWORD_PTR>(SystemList(small));
    }
    return 1;
} catch (...) {
    return FailedAtEdge<DWORD_PTR>(0);
}
