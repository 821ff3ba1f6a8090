// device/sys/shell_folders.cpp: SHGetSpecialFolderPath.
#include "device/sys/shell_folders.h"

#include <algorithm>
#include <string>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"

namespace {

// Turns a CSIDL_ number into a fixed device path, copies it to the caller's buffer and, on
// request, creates the folders along it. Success is judged by a last look at the file system, not
// by the result of each CreateDirectoryW. An unknown number gives nullptr, which
// SHGetSpecialFolderPath reports as an invalid parameter.
const char16_t* FolderPath(int folder)
{
    switch (folder) {
    case CSIDL_PROGRAMS: return u"\\Windows\\Start Menu\\Programs";
    case CSIDL_PERSONAL: return u"\\My Documents";
    case CSIDL_STARTMENU: return u"\\Windows\\Start Menu";
    }
    return nullptr;
}

bool IsFolder(const std::u16string& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so it is ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes every missing folder along PATH, outermost first.
void MakeFolders(const std::u16string& path)
{
    // The search starts after the leading backslash. "\My Documents" has no other, so substr takes
    // the whole path and the loop ends after one round.
    for (size_t at = path.find(u'\\', 1); ; at = path.find(u'\\', at + 1)) {
        std::u16string part = path.substr(0, at);
        if (!IsFolder(part))
            CreateDirectoryW(part.c_str(), nullptr);   // a failure shows in the final check
        if (at == std::u16string::npos)
            return;
    }
}

} // namespace

BOOL WINAPI SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate)
{
    const char16_t* folder = FolderPath(nFolder);
    if (!lpszPath || !folder) {
        if (lpszPath)
            lpszPath[0] = 0;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string path = folder;
    std::copy(path.begin(), path.end(), lpszPath);
    lpszPath[path.size()] = 0;
    if (fCreate)
        MakeFolders(path);
    if (!IsFolder(path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
