// settings/envfile/device_file.h: the small file object over the device's file handle that the
// settings file code of every program uses.
// 1. The object owns its handle: Close and destruction close it; a closed object holds none.
// 2. Open flags combine one access mode, one sharing mode and the creation flags:
//    create alone replaces the file, create with no-truncate opens or creates it, and without
//    create the file must exist.
// 3. Read returns the byte count actually read (0 at the end or on failure); Write succeeds only
//    when every byte was written.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "device/base/wintypes.h"

class DeviceFile {
public:
    // Access (low two bits).
    static constexpr UINT kModeRead = 0x0000;
    static constexpr UINT kModeWrite = 0x0001;
    static constexpr UINT kModeReadWrite = 0x0002;
    // Sharing with other openers.
    static constexpr UINT kShareExclusive = 0x0010;
    static constexpr UINT kShareDenyWrite = 0x0020;
    static constexpr UINT kShareDenyRead = 0x0030;
    static constexpr UINT kShareDenyNone = 0x0040;
    // Creation.
    static constexpr UINT kModeCreate = 0x1000;
    static constexpr UINT kModeNoTruncate = 0x2000;

    DeviceFile() = default;
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;
    ~DeviceFile();

    // Opens PATH (a device path) with FLAGS; closes what was open first. False with the platform's
    // last error when the file cannot be opened (missing, shared away, bad path).
    [[nodiscard]] bool Open(const std::u16string& path, UINT flags);
    // Moves to OFFSET bytes from the start. False when not open or the position is refused.
    [[nodiscard]] bool Seek(uint32_t offset);
    // Reads up to BUFFER's size from the position; the count read.
    size_t Read(std::span<uint8_t> buffer);
    [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
    // The file's length in bytes; 0 when not open.
    uint32_t Length() const;
    void Close();
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// Test seam: the next COUNT writes of every DeviceFile succeed, then each one fails with
// ERROR_DISK_FULL without writing; a negative COUNT turns the fault off.
void SetDeviceFileWriteFault(int count);
