// item/program_launch.cpp: reading program paths and starting programs.
#include "item/program_launch.h"

#include <vector>

#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/reg/registry.h"
#include "device/sys/process.h"

// Reads string values from the current user's registry, accepts one as a program path only if it
// names an existing file, and starts programs. A failed step yields an empty result or false.
RegistryText ReadRegistryText(LPCWSTR key, LPCWSTR name, DWORD maxBytes)
{
    RegistryText result;
    HKEY hkey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, 0, &hkey) != ERROR_SUCCESS)
        return result;
    result.keyOpened = true;
    std::vector<WCHAR> buffer(maxBytes / sizeof(WCHAR) + 1, 0);   // one unit more: the terminator
    // The size goes in as the buffer's capacity in bytes and excludes the extra unit: 256 bytes
    // give 129 zeroed units, so a full value still ends in a zero.
    DWORD size = maxBytes;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(hkey, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        result.read = true;
        result.text = buffer.data();
    }
    RegCloseKey(hkey);
    return result;
}

std::u16string ReadProgramPath(LPCWSTR key)
{
    RegistryText exe = ReadRegistryText(key, u"EXE", 256);
    if (!exe.read || !FileExists(exe.text))
        return {};
    return exe.text;
}

bool FileExists(const std::u16string& path)
{
    if (path.empty())
        return false;
    // A folder also has attributes, so existence alone is not enough.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StartProgram(const std::u16string& path, std::u16string_view commandLine)
{
    // CreateProcessW may write into its command line, hence a modifiable copy.
    std::u16string line(commandLine);
    PROCESS_INFORMATION pi {};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
        return false;
    // Closing both handles does not stop the program.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}
