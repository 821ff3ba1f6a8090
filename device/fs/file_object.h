// device/fs/file_object.h: an open file of this process and the one way files are opened, so
// CreateFileW and CopyFileW share the share-mode rules.
// A FileObject owns its host descriptor and its row in the share table; both go when it is
// destroyed (CloseHandle). The file position is the descriptor's own.
#pragma once

#include <memory>
#include <string>

#include "device/base/handle_table.h"
#include "device/fs/device_path.h"

class FileObject : public KernelObject {
public:
    FileObject(int fd, DWORD access, int64_t shareRow, std::string deviceFolder);
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int Fd() const { return m_fd; }
    bool CanRead() const;
    bool CanWrite() const;

private:
    int m_fd;
    DWORD m_access;
    int64_t m_shareRow;
    std::string m_deviceFolder;
};

struct OpenResult {
    std::unique_ptr<FileObject> file;   // null on failure
    DWORD error = 0;                    // the failure's code
    bool existed = false;               // the file was there before
};
// Opens (or creates) the file at PATH under the share rules.
OpenResult OpenDeviceFile(const ResolvedPath& path, DWORD access, DWORD share, DWORD disposition);

// The platform's code for a host errno.
DWORD FileErrorFromErrno(int err);
