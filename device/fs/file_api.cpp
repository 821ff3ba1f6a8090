// device/fs/file_api.cpp: the Win32 edge of open files: CreateFileW and the calls on a file handle.
#include "device/fs/file_api.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_info.h"
#include "device/fs/file_object.h"

namespace {

// The file behind HFILE; sets ERROR_INVALID_HANDLE when there is none. Callers hold Kernel::Lock().
FileObject* FindFile(HANDLE hFile)
{
    FileObject* file = Kernel::Handles().Find<FileObject>(hFile);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// For the calls that return BOOL; those returning a handle, size or position set the error
// themselves and return their own failure value.
BOOL FailWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

// Resolves the path, opens the file, then puts it in the handle table. The security attributes,
// the flags and attributes and the template handle are ignored.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD, HANDLE)
{
    // Checked before the path is turned into a string view, which cannot be made from a null
    // pointer.
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Callers know only return values and the last error, so no C++ exception may pass this
    // function.
    try {
        OpenResult opened = OpenDeviceFile(ResolveDevicePath(lpFileName), dwDesiredAccess, dwShareMode,
                                           dwCreationDisposition);
        if (!opened.file) {
            SetLastError(opened.error);
            return INVALID_HANDLE_VALUE;
        }
        HANDLE handle;
        {
            // The lock covers only the insertion; resolving and opening, which work on the host's
            // file system, are done before it is taken.
            std::scoped_lock lock(Kernel::Lock());
            handle = Kernel::Handles().Insert(std::move(opened.file));
        }
        // The table reports failure with a null handle, but callers of this function test for
        // INVALID_HANDLE_VALUE.
        if (!handle) {
            SetLastError(ERROR_TOO_MANY_OPEN_FILES);
            return INVALID_HANDLE_VALUE;
        }
        bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
        // Success sets the last error too, so an old value cannot be read as ERROR_ALREADY_EXISTS.
        SetLastError(reportsExisting && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    } catch (...) {
        return FailedAtEdge(INVALID_HANDLE_VALUE);
    }
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped)
{
    // Set before any check, so every failure below leaves the count at 0.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    // Held for the whole transfer, so other calls here that take the lock cannot move the file
    // position between two partial reads.
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return FALSE;
    // A null buffer is accepted when no bytes are asked for.
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead))
        return FailWith(ERROR_INVALID_PARAMETER);
    if (!file->CanRead())
        return FailWith(ERROR_ACCESS_DENIED);
    DWORD total = 0;
    // The host may return fewer bytes than asked. With 10 wanted and 6 left in the file, the first
    // read gives 6, the next gives 0 and ends the loop, and the call succeeds with a count of 6.
    while (total < nNumberOfBytesToRead) {
        ssize_t n = read(file->Fd(), static_cast<char*>(lpBuffer) + total, nNumberOfBytesToRead - total);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWith(ERROR_READ_FAULT);
        if (n == 0)
            break;
        total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite))
        return FailWith(ERROR_INVALID_PARAMETER);
    if (!file->CanWrite())
        return FailWith(ERROR_ACCESS_DENIED);
    DWORD total = 0;
    // Repeats until all bytes are taken, since one host write may accept only some of them.
    while (total < nNumberOfBytesToWrite) {
        ssize_t n = write(file->Fd(), static_cast<const char*>(lpBuffer) + total, nNumberOfBytesToWrite - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Bytes already written stay in the file, so the count is reported even on failure: if
            // 60 of 100 bytes fit, the caller gets 60 together with ERROR_DISK_FULL.
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = total;
            return FailWith(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        }
        total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = total;
    return TRUE;
}

// Works out the target from a base and a signed distance, and moves only after the checks have
// passed, so a refused call leaves the position as it was. With a high part both halves form one
// number: high -1 and low -10 give -10. The low half goes through an unsigned type so that its
// sign does not spread into the high half.
DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit value; with one, a signed 64-bit value.
    int64_t distance = lpDistanceToMoveHigh
        ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                               static_cast<uint32_t>(lDistanceToMove))
        : lDistanceToMove;
    int64_t base;
    switch (dwMoveMethod) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = lseek(file->Fd(), 0, SEEK_CUR); break;
    // The end is taken from the file's size rather than by seeking there, which would move the
    // position before the target is checked.
    case FILE_END: {
        struct stat st {};
        base = fstat(file->Fd(), &st) == 0 ? st.st_size : -1;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // A negative base means that the host could not tell the position or size, not that the
    // caller's distance was wrong.
    if (base < 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + distance;
    // Without a high part the largest position that can be returned is 0xFFFFFFFE, because
    // 0xFFFFFFFF means failure. A target past the end of the file is allowed and does not by
    // itself make the file longer.
    if (target < 0 || (!lpDistanceToMoveHigh && target > 0xFFFFFFFELL)) {
        SetLastError(target < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->Fd(), target, SEEK_SET) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Written only after the move succeeded; position 0x100000005 gives high 1 and low 5.
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
    DWORD low = static_cast<DWORD>(target & 0xFFFFFFFF);
    if (low == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR);   // the caller tells a real position from failure by the last error
    return low;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return INVALID_FILE_SIZE;
    struct stat st {};
    if (fstat(file->Fd(), &st) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // A file of 5 GiB is 0x140000000 bytes: high 1, low 0x40000000. Without the pointer the caller
    // gets the low half alone.
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    DWORD low = static_cast<DWORD>(size & 0xFFFFFFFF);
    // A size whose low half is 0xFFFFFFFF looks like failure, so the last error is cleared to tell
    // the two apart.
    if (low == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return low;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return FailWith(ERROR_ACCESS_DENIED);
    // Moving by 0 only asks for the position, which becomes the new length: the file is cut there,
    // or extended with zeros if the position lies past the end. Callers set it first with
    // SetFilePointer.
    off_t position = lseek(file->Fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->Fd(), position) != 0)
        return FailWith(FileErrorFromErrno(errno));
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return FailWith(ERROR_ACCESS_DENIED);
    // fdatasync waits for the data and for what is needed to read it back, such as a changed size,
    // but not for timestamps alone.
    if (fdatasync(file->Fd()) != 0)
        return FailWith(ERROR_WRITE_FAULT);
    return TRUE;
}

// All three times come from one fstat, and each pointer may be null when that time is not wanted.
BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime)
{
    std::scoped_lock lock(Kernel::Lock());
    FileObject* file = FindFile(hFile);
    if (!file)
        return FALSE;
    struct stat st {};
    if (fstat(file->Fd(), &st) != 0)
        return FailWith(ERROR_GEN_FAILURE);
    // The stat structure has no creation time, so the last write time is reported in its place;
    // writing to the file therefore moves both.
    if (lpCreationTime)
        *lpCreationTime = FileTimeFromHost(st.st_mtim);
    if (lpLastAccessTime)
        *lpLastAccessTime = FileTimeFromHost(st.st_atim);
    if (lpLastWriteTime)
        *lpLastWriteTime = FileTimeFromHost(st.st_mtim);
    return TRUE;
}
