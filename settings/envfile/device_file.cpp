// settings/envfile/device_file.cpp: the file object over CreateFileW and its kin.
#include "settings/envfile/device_file.h"

#include <atomic>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"

namespace {

// One counter for the whole process, shared by every DeviceFile: above zero it is the number of
// writes that still pass, and at zero each write fails.
std::atomic<int> s_writesBeforeFault{-1};   // -1: no fault

// Takes one write from the allowance. Set to 2, the counter goes 2, 1, 0 over two passing writes;
// the third finds 0 and fails, and 0 stays, so later writes fail too.
bool TakeWriteFault()
{
    int left = s_writesBeforeFault.load();
    while (left >= 0) {
        if (left == 0)
            return true;
        // A failed exchange loads the current count into left, so the loop judges it afresh.
        if (s_writesBeforeFault.compare_exchange_weak(left, left - 1))
            return false;
    }
    return false;
}

DWORD AccessOf(UINT flags)
{
    switch (flags & 0x3) {
    case DeviceFile::kModeWrite:     return GENERIC_WRITE;
    case DeviceFile::kModeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default:                         return GENERIC_READ;
    }
}

// Exclusive (and no sharing flag at all) lets nobody else in.
DWORD ShareOf(UINT flags)
{
    // The sharing modes are codes in this field, not separate bits: 0x30 means deny read, not 0x10
    // and 0x20 together.
    switch (flags & 0x70) {
    case DeviceFile::kShareDenyWrite: return FILE_SHARE_READ;
    case DeviceFile::kShareDenyRead:  return FILE_SHARE_WRITE;
    case DeviceFile::kShareDenyNone:  return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:                          return 0;
    }
}

DWORD CreationOf(UINT flags)
{
    // No-truncate has no effect unless create is set as well.
    if (!(flags & DeviceFile::kModeCreate))
        return OPEN_EXISTING;
    return (flags & DeviceFile::kModeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

} // namespace

void SetDeviceFileWriteFault(int count)
{
    s_writesBeforeFault.store(count < 0 ? -1 : count);
}

DeviceFile::~DeviceFile()
{
    Close();
}

bool DeviceFile::Open(const std::u16string& path, UINT flags)
{
    Close();
    // A failed open stores INVALID_HANDLE_VALUE, so the object then counts as closed.
    m_handle = CreateFileW(path.c_str(), AccessOf(flags), ShareOf(flags), nullptr, CreationOf(flags),
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

bool DeviceFile::Seek(uint32_t offset)
{
    if (!IsOpen())
        return false;
    // Moving past the end succeeds, so a file that is too short shows up only in the next Read.
    DWORD at = SetFilePointer(m_handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN);
    return at == offset;
}

size_t DeviceFile::Read(std::span<uint8_t> buffer)
{
    if (!IsOpen())
        return 0;
    size_t total = 0;
    while (total < buffer.size()) {
        DWORD got = 0;
        DWORD want = static_cast<DWORD>(buffer.size() - total);
        // A failure partway keeps the bytes already read and ends the loop, just as the end of the
        // file does.
        if (!ReadFile(m_handle, buffer.data() + total, want, &got, nullptr) || got == 0)
            break;
        total += got;
    }
    return total;
}

bool DeviceFile::Write(std::span<const uint8_t> bytes)
{
    if (!IsOpen())
        return false;
    // Comes before WriteFile, so an injected fault leaves the file untouched.
    if (TakeWriteFault()) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    DWORD written = 0;
    return WriteFile(m_handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

uint32_t DeviceFile::Length() const
{
    if (!IsOpen())
        return 0;
    DWORD size = GetFileSize(m_handle, nullptr);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

void DeviceFile::Close()
{
    if (!IsOpen())
        return;
    CloseHandle(m_handle);
    // Makes a second Close, or the destructor after a Close, do nothing.
    m_handle = INVALID_HANDLE_VALUE;
}
