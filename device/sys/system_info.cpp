// device/sys/system_info.cpp: SystemParametersInfoW and GetVersionExW.
#include "device/sys/system_info.h"

#include <string_view>

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

constexpr std::u16string_view kPlatformType = u"PocketPC";
constexpr std::u16string_view kOemInfo = u"Noonlit Pocket PC";

// Sets the error and returns FALSE in one expression, so each check can leave with a single
// return.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL CopyText(std::u16string_view text, UINT capacity, PVOID buffer)
{
    if (!buffer)
        return Fail(ERROR_INVALID_PARAMETER);
    // Equality fails too, because the terminator needs a place: "PocketPC" has 8 characters and
    // needs a capacity of 9. Both checks come before any writing, so a refused buffer is
    // unchanged.
    if (capacity <= text.size())
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    auto* out = static_cast<WCHAR*>(buffer);
    text.copy(out, text.size());
    // copy writes no terminator, so it is added here.
    out[text.size()] = 0;
    return TRUE;
}

} // namespace

BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT)
{
    switch (uiAction) {
    case SPI_GETPLATFORMTYPE:
        return CopyText(kPlatformType, uiParam, pvParam);
    case SPI_GETOEMINFO:
        return CopyText(kOemInfo, uiParam, pvParam);
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation)
{
    // The size is checked before any field is written, since a record of another size may not have
    // room for them all.
    if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))
        return Fail(ERROR_INVALID_PARAMETER);
    lpVersionInformation->dwMajorVersion = 3;
    lpVersionInformation->dwMinorVersion = 0;
    lpVersionInformation->dwBuildNumber = 11171;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_CE;
    lpVersionInformation->szCSDVersion[0] = 0;
    return TRUE;
}
