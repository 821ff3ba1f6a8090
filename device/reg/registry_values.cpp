// device/reg/registry_values.cpp: single-value helpers over the registry calls.
#include "device/reg/registry_values.h"

#include <cstring>

#include "device/base/winerror.h"
#include "device/base/wstring.h"

namespace {

// Each helper opens the key, does one read or write, and closes the key again through this
// struct's destructor. The typed readers go through Read, check the stored type and decode the
// bytes; the typed writers encode and go through Write. A reader answers nullopt for a missing
// key, a missing value or a different type alike. Text travels as UTF-16 units with explicit
// terminators.
struct OpenKey {
    HKEY key = nullptr;
    ~OpenKey()
    {
        // A failed open leaves KEY null, and then there is nothing to close.
        if (key)
            RegCloseKey(key);
    }
};

std::optional<std::pair<DWORD, std::vector<uint8_t>>> Read(HKEY root, std::u16string_view subKey,
                                                           std::u16string_view name)
{
    OpenKey open;
    // The views need not end in a terminator, so they are copied before c_str() is passed on. A
    // name ends at its first embedded NUL.
    std::u16string path(subKey), valueName(name);
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &open.key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    // The first query gets only the size, the second the bytes. If the value grows in between, the
    // second fails with ERROR_MORE_DATA and the result is nullopt.
    if (RegQueryValueExW(open.key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<uint8_t> data(size);
    if (RegQueryValueExW(open.key, valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The value may have shrunk between the two queries, so the vector is cut to the size actually
    // copied.
    data.resize(size);
    return std::make_pair(type, std::move(data));
}

bool Write(HKEY root, std::u16string_view subKey, std::u16string_view name, DWORD type, const void* data,
           size_t size)
{
    OpenKey open;
    std::u16string path(subKey), valueName(name);
    // Missing keys along the path are created, unlike in Read. They remain even if setting the
    // value then fails.
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open.key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    return RegSetValueExW(open.key, valueName.c_str(), 0, type, static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

std::u16string Units(const std::vector<uint8_t>& data)
{
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::u16string text(data.size() / 2, u'\0');
    std::memcpy(text.data(), data.data(), text.size() * 2);
    return text;
}

} // namespace

std::optional<DWORD> ReadRegistryDword(HKEY root, std::u16string_view subKey, std::u16string_view name)
{
    auto value = Read(root, subKey, name);
    // The size is checked along with the type, because a REG_DWORD can be stored with any number
    // of bytes and the copy below takes exactly 4.
    if (!value || value->first != REG_DWORD || value->second.size() != 4)
        return std::nullopt;
    DWORD result;
    std::memcpy(&result, value->second.data(), 4);
    return result;
}

std::optional<std::u16string> ReadRegistryString(HKEY root, std::u16string_view subKey, std::u16string_view name)
{
    auto value = Read(root, subKey, name);
    if (!value || (value->first != REG_SZ && value->first != REG_EXPAND_SZ))
        return std::nullopt;
    std::u16string text = Units(value->second);
    // The text ends at the first NUL, or at the end of the data if it was stored without one.
    // REG_EXPAND_SZ text is returned with its variables unexpanded.
    size_t end = text.find(u'\0');
    return end == std::u16string::npos ? text : text.substr(0, end);
}

std::optional<std::vector<std::u16string>> ReadRegistryMultiString(HKEY root, std::u16string_view subKey,
                                                                   std::u16string_view name)
{
    auto value = Read(root, subKey, name);
    if (!value || value->first != REG_MULTI_SZ)
        return std::nullopt;
    std::u16string text = Units(value->second);
    std::vector<std::u16string> strings;
    size_t start = 0;
    // The units a 0 b c 0 0 give "a" from 0 to 1 and "bc" from 2 to 4, then stop at the empty
    // string at 5. A missing final terminator is tolerated.
    while (start < text.size()) {
        size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end == start)
            break;   // the empty string ends the list
        strings.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

bool WriteRegistryDword(HKEY root, std::u16string_view subKey, std::u16string_view name, DWORD value)
{
    return Write(root, subKey, name, REG_DWORD, &value, sizeof value);
}

bool WriteRegistryString(HKEY root, std::u16string_view subKey, std::u16string_view name,
                         std::u16string_view value)
{
    std::u16string text(value);
    // The terminator is stored too: "ab" takes 3 units, 6 bytes.
    return Write(root, subKey, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
}

bool WriteRegistryMultiString(HKEY root, std::u16string_view subKey, std::u16string_view name,
                              const std::vector<std::u16string>& values)
{
    std::u16string text;
    // {"a", "bc"} becomes a 0 b c 0 0, 12 bytes. An empty string inside the list would end it
    // early for ReadRegistryMultiString; an empty list is stored as one NUL and reads back as
    // empty.
    for (const std::u16string& value : values)
        text += value + u'\0';
    text += u'\0';
    return Write(root, subKey, name, REG_MULTI_SZ, text.data(), text.size() * sizeof(WCHAR));
}

HKEY RegistryRootByName(std::u16string_view name)
{
    struct Root { const char16_t* shortName; const char16_t* longName; HKEY key; };
    const Root roots[] = {
        {u"HKLM", u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {u"HKCU", u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {u"HKCR", u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    };
    std::u16string text(name);
    // Both spellings match without regard to case. An unknown name gives null, which the registry
    // calls reject as ERROR_INVALID_HANDLE.
    for (const Root& root : roots)
        if (lstrcmpiW(text.c_str(), root.shortName) == 0 || lstrcmpiW(text.c_str(), root.longName) == 0)
            return root.key;
    return nullptr;
}
