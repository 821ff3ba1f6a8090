// Note_prj.dll: the platform library that enumerates mounted storage cards. Its finds are the file
// system's own (close them with FindClose); only root-level folders that are cards are returned,
// never the object store's root.
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/sys/module.h"

namespace {

constexpr DWORD kCard = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;

bool IsCard(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & kCard) == kCard && data.cFileName[0] != 0;
}

} // namespace

// The first card, or INVALID_HANDLE_VALUE with ERROR_NO_MORE_FILES when none is mounted.
extern "C" HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW lpFindFlashData)
{
    if (!lpFindFlashData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE find = FindFirstFileW(u"\\*", lpFindFlashData);
    if (find == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    while (!IsCard(*lpFindFlashData)) {
        if (!FindNextFileW(find, lpFindFlashData)) {
            FindClose(find);
            SetLastError(ERROR_NO_MORE_FILES);
            return INVALID_HANDLE_VALUE;
        }
    }
    return find;
}

// The next card; FALSE with ERROR_NO_MORE_FILES after the last.
extern "C" BOOL FindNextFlashCard(HANDLE hFlashCard, LPWIN32_FIND_DATAW lpFindFlashData)
{
    if (!lpFindFlashData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    do {
        if (!FindNextFileW(hFlashCard, lpFindFlashData))
            return FALSE;
    } while (!IsCard(*lpFindFlashData));
    return TRUE;
}

NOONLIT_ORDINAL_EXPORTS(NOONLIT_ORDINAL(7, FindFirstFlashCard), NOONLIT_ORDINAL(8, FindNextFlashCard));
