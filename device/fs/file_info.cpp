// device/fs/file_info.cpp: attributes and times of host entries.
#include "device/fs/file_info.h"

#include "device/fs/file_api.h"
#include "device/fs/storage_cards.h"

// Turns a host stat result into the attribute bits and 64-bit tick times that the device's calls
// report.
DWORD AttributesOf(const ResolvedPath& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY | (IsStorageCard(path) ? FILE_ATTRIBUTE_TEMPORARY : 0);
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

FILETIME FileTimeFromHost(const timespec& time)
{
    constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
    // One tick is 100 ns, so tv_sec 1 with tv_nsec 500 gives the epoch constant plus 10000005.
    int64_t ticks = kUnixEpochTicks + static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100;
    // Times before 1601 come out negative and are clamped to zero.
    if (ticks < 0)
        ticks = 0;
    return FILETIME {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}
