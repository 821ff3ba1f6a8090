// device/fs/file_object.cpp: opening device files under the share rules.
#include "device/fs/file_object.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/fs/share_table.h"

namespace {

// Turns a resolved device path into an open host descriptor while keeping Win32 share modes.
// OpenDeviceFile validates the request, then uses one ShareTransaction to look at the host file,
// check for conflicts, open it, record the open and commit; truncation comes last. Success hands
// back a FileObject whose destructor closes the descriptor and gives up the recorded row. Failures
// come back as error codes in the result, with host errnos translated by FileErrorFromErrno.
OpenResult Failure(DWORD error)
{
    OpenResult result;
    result.error = error;
    return result;
}

// CREATE_ALWAYS and TRUNCATE_EXISTING get no O_TRUNC here, because that flag would empty the file
// before the open is recorded. Access without GENERIC_WRITE, including 0, opens read-only.
// O_NOFOLLOW makes a link as the last component fail with ELOOP, which is reported as
// ERROR_ACCESS_DENIED.
int OpenFlags(DWORD access, DWORD disposition)
{
    int flags = O_CLOEXEC | O_NOFOLLOW;
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: case OPEN_ALWAYS: flags |= O_CREAT; break;
    }
    return flags;
}

} // namespace

FileObject::FileObject(int fd, DWORD access, int64_t shareRow, std::string deviceFolder)
    : m_fd(fd), m_access(access), m_shareRow(shareRow), m_deviceFolder(std::move(deviceFolder))
{
}

FileObject::~FileObject()
{
    // The descriptor closes first, so the row keeps conflicting opens out until the file is really
    // closed.
    close(m_fd);
    ForgetOpen(m_shareRow, m_deviceFolder);
}

bool FileObject::CanRead() const
{
    return m_access & GENERIC_READ;
}

bool FileObject::CanWrite() const
{
    return m_access & GENERIC_WRITE;
}

OpenResult OpenDeviceFile(const ResolvedPath& path, DWORD access, DWORD share, DWORD disposition)
{
    if (!path.Ok())
        return Failure(path.error);
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)))
        return Failure(ERROR_INVALID_PARAMETER);
    if (path.IsRoot())
        return Failure(ERROR_ACCESS_DENIED);
    if (!path.parentExists)
        return Failure(ERROR_PATH_NOT_FOUND);

    ShareTransaction opens;
    if (!opens.Ok())
        return Failure(Store::FailureError(ERROR_GEN_FAILURE));
    // The existence test runs inside the transaction, so no other open under these rules can
    // create the file between this answer and the open below.
    struct stat st {};
    bool existed = lstat(path.host.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        return Failure(ERROR_ACCESS_DENIED);
    if (existed && disposition == CREATE_NEW)
        return Failure(ERROR_FILE_EXISTS);
    if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return Failure(ERROR_FILE_NOT_FOUND);
    std::string key = path.Key();
    if (existed && !opens.MayOpen(key, access, share))
        return Failure(ERROR_SHARING_VIOLATION);

    int fd = open(path.host.c_str(), OpenFlags(access, disposition), 0600);
    if (fd < 0)
        return Failure(FileErrorFromErrno(errno));
    std::optional<int64_t> row = opens.Record(key, access, share);
    if (!row || !opens.Commit()) {
        DWORD error = Store::FailureError(ERROR_GEN_FAILURE);
        // On a full disk an existing file can still be read when the open shares everything. It
        // has no row, so only opens that refuse to share reading are not stopped by it.
        bool sharedRead = existed && !(access & GENERIC_WRITE) &&
                          (share & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == (FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (error != ERROR_DISK_FULL || !sharedRead) {
            // Undoes the open: a file created by this call is removed again, while one that
            // existed still has its contents, since nothing has been truncated yet.
            close(fd);
            if (!existed)
                unlink(path.host.c_str());
            return Failure(error);
        }
        row = 0;
    }
    // Truncation comes after the open is recorded, so a refused open never loses data.
    bool truncate = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    auto file = std::make_unique<FileObject>(fd, access, *row, ActiveDeviceFolder().string());
    if (truncate) {
        // CREATE_ALWAYS may come with read access alone, and ftruncate needs a writable
        // descriptor, so that case truncates by path. If truncation fails, the return destroys
        // file, which closes the descriptor and drops the row.
        int rc = (access & GENERIC_WRITE) ? ftruncate(fd, 0) : ::truncate(path.host.c_str(), 0);
        if (rc != 0)
            return Failure(FileErrorFromErrno(errno));
    }
    OpenResult result;
    result.file = std::move(file);
    result.existed = existed;
    return result;
}

DWORD FileErrorFromErrno(int err)
{
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ELOOP: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_BUSY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    }
    return ERROR_GEN_FAILURE;
}
