// tools/noonlit-device/file_commands.cpp: ls, cat and put, through the device's own file calls
// (so share modes and path rules hold for the tool as for programs).
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/fs/file_api.h"
#include "device/sys/program_image.h"
#include "tools/cli/host_file.h"
#include "tools/noonlit-device/device_tool.h"

namespace {

// Lists, prints and stores device files for the ls, cat and put commands. FilesCommand answers
// help requests and passes the words to List, Cat or Put, which widen the UTF-8 paths and use the
// device's file calls. A failing call leaves its code in the last error, which Fail prints, so
// that value must survive until Fail reads it; the write path saves and restores it around its
// cleanup.
int Fail(const std::string& what, std::ostream& err)
{
    err << what << ": error " << GetLastError() << "\n";
    return 1;
}

int List(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() > 1) {
        err << "ls takes one folder\n";
        return 2;
    }
    std::u16string folder = Utf8ToWide(args.empty() ? "\\" : args[0]);
    std::u16string pattern = folder;
    if (pattern.find_first_of(u"*?") == std::u16string::npos)
        pattern += (pattern.empty() || pattern.back() == u'\\' || pattern.back() == u'/') ? u"*" : u"\\*";
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // A search that finds nothing is an empty listing, not an error.
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Fail(WideToUtf8(folder), err);
    // FindFirstFileW has already filled in the first entry, so it is printed before the next one
    // is fetched.
    do {
        bool isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. High 1 and low 0 give 4294967296.
        uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        out << (isFolder ? "<DIR>     " : "") << (isFolder ? std::string() : std::to_string(size) + "  ")
            << WideToUtf8(data.cFileName)
            << ((data.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY) ? "  (storage card)" : "") << "\n";
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return 0;
}

int Cat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "cat takes one file\n";
        return 2;
    }
    // Sharing both reading and writing lets cat open a file that another program still holds open
    // for writing.
    HANDLE file = CreateFileW(Utf8ToWide(args[0]).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(args[0], err);
    char buffer[65536];
    DWORD n = 0;
    // A successful read of zero bytes marks the end of the file. The bytes are written by count,
    // so zero bytes inside the file come through.
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.write(buffer, n);
    CloseHandle(file);
    return 0;
}

// Writes BYTES to the new device file PATH; false (the file removed) when a write fails.
bool WriteNewDeviceFile(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    // CREATE_NEW refuses an existing file, and the early return keeps the cleanup below from
    // deleting a file this call did not make.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    // Pieces of at most 1 MiB keep each length within a DWORD: 2.5 MiB takes three writes, the
    // last of 524288 bytes. Empty input skips the loop and leaves an empty file.
    for (size_t at = 0; ok && at < bytes.size();) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1 << 20)), written = 0;
        // A write that reports success but stores fewer bytes than asked also counts as a failure.
        ok = WriteFile(file, bytes.data() + at, chunk, &written, nullptr) && written == chunk;
        at += written;
    }
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    if (!ok) {
        // DeleteFileW may set an error of its own, so the earlier code is put back for the caller.
        DWORD error = GetLastError();
        DeleteFileW(path.c_str());
        SetLastError(error);
    }
    return ok;
}

// The source is read whole first and written to a temporary file beside the target, which then
// replaces the target in one step: a source that cannot be read, or a write that fails, leaves
// the target as it was.
int Put(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    bool link = !args.empty() && args[0] == "--link";
    std::vector<std::string> rest(args.begin() + (link ? 1 : 0), args.end());
    if (rest.size() != 2) {
        err << "put takes HOSTFILE and a device PATH\n";
        return 2;
    }
    std::u16string target = Utf8ToWide(rest[1]);
    if (link) {
        if (!WriteLinkFile(target, rest[0])) {
            err << "cannot write a link at " << rest[1] << "\n";
            return 1;
        }
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ToolCli::ReadHostFile(rest[0], SIZE_MAX, bytes, error)) {
        err << rest[0] << ": " << error << "\n";
        return 1;
    }
    ResolvedPath resolved = ResolveDevicePath(target);
    if (!resolved.Ok()) {
        // The resolver returns its error in the result, while Fail prints the last error, so it is
        // copied over.
        SetLastError(resolved.error);
        return Fail(rest[1], err);
    }
    // The target must not be open in another program (as a write open would find).
    HANDLE held = INVALID_HANDLE_VALUE;
    if (resolved.exists) {
        // OPEN_EXISTING leaves the old content alone. The handle shares nothing and stays open
        // until after the rename, which keeps other device programs from opening the target in
        // between.
        held = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE)
            return Fail(rest[1], err);
    }
    // The process id keeps two puts running at once apart: process 4711 writes a.exe.put-4711.
    // Staying beside the target matters because a host rename cannot cross file systems.
    std::u16string temporary = target + u".put-" + Utf8ToWide(std::to_string(getpid()));
    bool written = WriteNewDeviceFile(temporary, bytes);
    DWORD writeError = GetLastError();
    ResolvedPath temporaryPath = ResolveDevicePath(temporary);
    // The rename is tried only after a complete write. It acts on host paths, and an existing
    // target is replaced in one step.
    bool replaced = written && temporaryPath.Ok() && std::rename(temporaryPath.host.c_str(), resolved.host.c_str()) == 0;
    // A failed write has removed its own file, but here the finished temporary file is still
    // there. The host rename sets no device error, so one is chosen for the message.
    if (written && !replaced) {
        writeError = ERROR_ACCESS_DENIED;
        DeleteFileW(temporary.c_str());
    }
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    if (!replaced) {
        SetLastError(writeError);
        return Fail(rest[1], err);
    }
    // A host program keeps its permission to run, so the device can start it.
    struct stat st {};
    // Only the owner's execute bit of the source counts. If the source can no longer be examined,
    // the copy still stands and put succeeds.
    if (stat(rest[0].c_str(), &st) == 0 && (st.st_mode & S_IXUSR))
        chmod(resolved.host.c_str(), 0755);
    return 0;
}

} // namespace

int FilesCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err)
{
    if (WantsHelp(args)) {
        if (command == "ls")
            out << "usage: noonlit-device ls [PATH]\n"
                   "Lists a device folder (default \\) or the names matching a * / ? pattern.\n";
        else if (command == "cat")
            out << "usage: noonlit-device cat PATH\nWrites the device file's bytes to standard output.\n";
        else
            out << "usage: noonlit-device put [--link] HOSTFILE PATH\n"
                   "Copies HOSTFILE to the device path PATH (replacing it); with --link writes a link\n"
                   "file naming HOSTFILE instead, so a build output runs or loads as that device file.\n";
        return 0;
    }
    if (command == "ls")
        return List(args, out, err);
    if (command == "cat")
        return Cat(args, out, err);
    return Put(args, out, err);
}
