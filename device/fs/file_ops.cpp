// device/fs/file_ops.cpp: the Win32 edge of whole-file and folder operations: delete, copy, move,
// folders, attributes and free space.
#include "device/fs/file_api.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_info.h"
#include "device/fs/file_object.h"
#include "device/fs/share_table.h"
#include "device/fs/storage_cards.h"
#include "device/fs/volume_space.h"

namespace {

// Carries out Win32 file and folder calls on the host file system. The exported functions catch
// exceptions and turn them into a failure value through FailedAtEdge; inside, Resolve maps the
// device name to a host path and FailWith sets the last error. Delete and move hold a
// ShareTransaction from the open-file check to the host call, so no open can slip in between. Copy
// instead takes two ordinary opens through OpenDeviceFile and lets their share modes do the
// guarding.
BOOL FailWith(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The code for a path that does not exist: a missing folder on the way or a missing last name.
DWORD MissingError(const ResolvedPath& path)
{
    return path.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Resolves NAME; on failure sets the last error and returns nullopt.
std::optional<ResolvedPath> Resolve(LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    ResolvedPath path = ResolveDevicePath(name);
    if (!path.Ok()) {
        SetLastError(path.error);
        return std::nullopt;
    }
    return path;
}

// The last component of PATH as written.
std::u16string LastComponent(std::u16string_view path)
{
    // Trailing separators are dropped first, so "\Temp\New\" gives "New" and not an empty string.
    // A path made of separators alone gives an empty string, and a name without a separator is
    // returned whole.
    while (!path.empty() && (path.back() == u'\\' || path.back() == u'/'))
        path.remove_suffix(1);
    size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Copies from the current position of one descriptor to the current position of the other until
// read returns 0. Returns false on a read or write error, with what was already written left in
// the target.
bool CopyBytes(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        // write may accept fewer bytes than asked: with n = 65536 and a first write of 4096, the
        // next round sends the remaining 61440 from offset 4096.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, buffer + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return false;
            done += w;
        }
    }
}

BOOL DeleteFileImpl(LPCWSTR lpFileName)
{
    std::optional<ResolvedPath> path = Resolve(lpFileName);
    if (!path)
        return FALSE;
    struct stat st {};
    if (!path->exists || lstat(path->host.c_str(), &st) != 0)
        return FailWith(MissingError(*path));
    // Folders and other non-regular entries are refused here; folders are removed through
    // RemoveDirectoryW.
    if (!S_ISREG(st.st_mode))
        return FailWith(ERROR_ACCESS_DENIED);
    ShareTransaction opens;
    if (!opens.Ok())
        return FailWith(Store::FailureError(ERROR_GEN_FAILURE));
    // An open handle blocks the delete whatever share mode it was opened with, including handles
    // of this same process.
    if (opens.IsOpen(path->Key(), false))
        return FailWith(ERROR_SHARING_VIOLATION);
    if (unlink(path->host.c_str()) != 0)
        return FailWith(FileErrorFromErrno(errno));
    (void)opens.Commit();   // nothing was written; the transaction only kept others out
    return TRUE;
}

BOOL CopyFileImpl(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    std::optional<ResolvedPath> from = Resolve(lpExistingFileName);
    if (!from)
        return FALSE;
    std::optional<ResolvedPath> to = Resolve(lpNewFileName);
    if (!to)
        return FALSE;
    // The source is opened before the target, so a missing or locked source fails without creating
    // or emptying the target. Sharing reading alone also stops a file from being copied onto
    // itself: the target open asks for writing, which this open does not share, and it ends with
    // ERROR_SHARING_VIOLATION before truncation.
    OpenResult source = OpenDeviceFile(*from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (!source.file)
        return FailWith(source.error);
    // Share mode 0 keeps other opens under the share rules away from the target until the copy is
    // finished and the handle is gone.
    OpenResult target = OpenDeviceFile(*to, GENERIC_WRITE, 0, bFailIfExists ? CREATE_NEW : CREATE_ALWAYS);
    if (!target.file)
        return FailWith(target.error);
    if (!CopyBytes(source.file->Fd(), target.file->Fd())) {
        target.file.reset();
        unlink(to->host.c_str());   // no half copy is left behind
        return FailWith(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
    struct stat st {};
    if (fstat(source.file->Fd(), &st) == 0) {
        // The times are set after the last write, because writing would move the modification time
        // again. futimens takes the access time first and the modification time second.
        timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(target.file->Fd(), times);   // keeping the time is a courtesy; failure is harmless
    }
    return TRUE;
}

BOOL MoveFileImpl(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    std::optional<ResolvedPath> from = Resolve(lpExistingFileName);
    if (!from)
        return FALSE;
    std::optional<ResolvedPath> to = Resolve(lpNewFileName);
    if (!to)
        return FALSE;
    if (!from->exists)
        return FailWith(MissingError(*from));
    // The root and mounted storage cards are fixed points of the device tree, so they cannot be
    // renamed or replaced.
    if (from->IsRoot() || to->IsRoot() || IsStorageCard(*from))
        return FailWith(ERROR_ACCESS_DENIED);
    if (!to->parentExists)
        return FailWith(ERROR_PATH_NOT_FOUND);
    // Keys ignore case, so "\Temp\a.txt" and "\Temp\A.TXT" compare equal. The target then exists
    // because it is the source itself, which must not count as a collision.
    bool sameName = from->Key() == to->Key();   // a change of case only
    if (to->exists && !sameName)
        return FailWith(ERROR_ALREADY_EXISTS);
    ShareTransaction opens;
    if (!opens.Ok())
        return FailWith(Store::FailureError(ERROR_GEN_FAILURE));
    // The subtree check matters for folders: an open file anywhere below the folder blocks the
    // move, as its recorded key would no longer match its path.
    if (opens.IsOpen(from->Key(), true))
        return FailWith(ERROR_SHARING_VIOLATION);
    std::filesystem::path target = to->host;
    if (sameName) {
        // For an existing entry the resolved host path carries the spelling already on disk, so
        // the new spelling has to come from the caller's text. A last component of "." or ".."
        // names a folder without giving it a new spelling.
        std::u16string spelling = LastComponent(lpNewFileName);
        if (spelling.empty() || spelling == u"." || spelling == u"..")
            return TRUE;   // the same name again: nothing to do
        target = to->host.parent_path() / WideToUtf8(spelling);
    }
    // RENAME_NOREPLACE makes the host refuse an existing target atomically, even one that appeared
    // after the check above; EEXIST then becomes ERROR_ALREADY_EXISTS. A change of case uses plain
    // rename.
    int rc = sameName ? rename(from->host.c_str(), target.c_str())
                      : renameat2(AT_FDCWD, from->host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0)
        return FailWith(FileErrorFromErrno(errno));
    (void)opens.Commit();
    return TRUE;
}

} // namespace

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName)
{
    try {
        return DeleteFileImpl(lpFileName);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    try {
        return CopyFileImpl(lpExistingFileName, lpNewFileName, bFailIfExists);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    try {
        return MoveFileImpl(lpExistingFileName, lpNewFileName);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    try {
        std::optional<ResolvedPath> path = Resolve(lpPathName);
        if (!path)
            return FALSE;
        if (path->exists)
            return FailWith(ERROR_ALREADY_EXISTS);
        if (!path->parentExists)
            return FailWith(ERROR_PATH_NOT_FOUND);
        // No share transaction is needed: mkdir itself fails with EEXIST if another process
        // creates the name first, which gives the same error as the check above.
        if (mkdir(path->host.c_str(), 0700) != 0)
            return FailWith(FileErrorFromErrno(errno));
        return TRUE;
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName)
{
    try {
        std::optional<ResolvedPath> path = Resolve(lpPathName);
        if (!path)
            return FALSE;
        if (!path->exists)
            return FailWith(MissingError(*path));
        if (path->IsRoot() || IsStorageCard(*path))
            return FailWith(ERROR_ACCESS_DENIED);
        struct stat st {};
        if (lstat(path->host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return FailWith(ERROR_DIRECTORY);
        // rmdir refuses a folder that still has entries, so nothing inside can be lost. Hosts may
        // report this as EEXIST or ENOTEMPTY; EEXIST is handled here because FileErrorFromErrno
        // would turn it into ERROR_ALREADY_EXISTS.
        if (rmdir(path->host.c_str()) != 0)
            return FailWith(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : FileErrorFromErrno(errno));
        return TRUE;
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName)
{
    try {
        std::optional<ResolvedPath> path = Resolve(lpFileName);
        if (!path)
            return INVALID_FILE_ATTRIBUTES;
        // The root is answered without looking at the host and gets the plain directory attribute.
        if (path->IsRoot())
            return FILE_ATTRIBUTE_DIRECTORY;
        struct stat st {};
        if (!path->exists || lstat(path->host.c_str(), &st) != 0) {
            SetLastError(MissingError(*path));
            return INVALID_FILE_ATTRIBUTES;
        }
        return AttributesOf(*path, st);
    } catch (...) {
        return FailedAtEdge(INVALID_FILE_ATTRIBUTES);
    }
}

BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes)
{
    try {
        // A null name asks about the root, and so about the object store.
        std::optional<ResolvedPath> path = Resolve(lpDirectoryName ? lpDirectoryName : u"\\");
        if (!path)
            return FALSE;
        if (!path->exists)
            return FailWith(ERROR_PATH_NOT_FOUND);
        // A path on a card reports the card's space, and other paths report the object store's.
        // The caller's figure and the total free figure are the same number, as there are no
        // per-user quotas here.
        VolumeSpace space = StorageCardOf(*path).empty() ? ObjectStoreSpace() : StorageCardSpace();
        if (lpFreeBytesAvailableToCaller)
            lpFreeBytesAvailableToCaller->QuadPart = space.free;
        if (lpTotalNumberOfBytes)
            lpTotalNumberOfBytes->QuadPart = space.total;
        if (lpTotalNumberOfFreeBytes)
            lpTotalNumberOfFreeBytes->QuadPart = space.free;
        return TRUE;
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}
