// tools/noonlit-device/file_commands.cpp: ls, cat and put, through the device's own file calls
// (so share modes and path rules hold for the tool as for programs).
#include <fstream>
#include <ostream>

#include <sys/stat.h>

#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/fs/file_api.h"
#include "device/sys/program_image.h"
#include "tools/noonlit-device/device_tool.h"

namespace {

// Lists, reads and writes device files, turning a failed call into a message with the last error
// number and exit code 1. FilesCommand answers help first and then picks List or Cat; any other
// word goes to Put, so its caller must pass only ls, cat or put. Device paths arrive as UTF-8 and
// are widened for the file calls, while the host side of a copy is read with an ordinary stream.
// Fail reports whatever GetLastError holds at the moment it is called.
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
    // A plain folder becomes a search for everything in it: "\My Documents" turns into "\My
    // Documents\*", and "\" into "\*" without a doubled separator. A text that already has a
    // wildcard, such as "\*.txt", is used as it is.
    if (pattern.find_first_of(u"*?") == std::u16string::npos)
        pattern += (pattern.empty() || pattern.back() == u'\\' || pattern.back() == u'/') ? u"*" : u"\\*";
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // Finding no match is not a failure: nothing is printed and the result is 0. Other errors,
    // such as a bad path, are reported.
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : Fail(WideToUtf8(folder), err);
    // FindFirstFileW has already filled in the first entry, so it is printed before the next one
    // is asked for.
    do {
        bool isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // The high half is widened before the shift, because shifting a 32-bit value by 32 is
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
    // Sharing both reading and writing lets cat open a file that a program still has open for
    // writing, if that program shares it too.
    HANDLE file = CreateFileW(Utf8ToWide(args[0]).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(args[0], err);
    char buffer[65536];
    DWORD n = 0;
    // A successful read of 0 bytes marks the end of the file. Writing exactly n bytes keeps a
    // short last block and embedded zero bytes intact.
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.write(buffer, n);
    CloseHandle(file);
    return 0;
}

int Put(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    bool link = !args.empty() && args[0] == "--link";
    std::vector<std::string> rest(args.begin() + (link ? 1 : 0), args.end());
    if (rest.size() != 2) {
        err << "put takes HOSTFILE and a device PATH\n";
        return 2;
    }
    std::u16string target = Utf8ToWide(rest[1]);
    // The link form returns before the copy, so HOSTFILE is not opened or checked here.
    if (link) {
        if (!WriteLinkFile(target, rest[0])) {
            err << "cannot write a link at " << rest[1] << "\n";
            return 1;
        }
        return 0;
    }
    // The source is opened before the target because CREATE_ALWAYS empties an existing file; an
    // unreadable HOSTFILE thus leaves the device file as it was.
    std::ifstream in(rest[0], std::ios::binary);
    if (!in) {
        err << "cannot read " << rest[0] << "\n";
        return 1;
    }
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(rest[1], err);
    char buffer[65536];
    bool ok = true;
    while (ok) {
        // A short last block sets the stream's fail state but still counts its bytes, so gcount
        // decides and not the stream. A file of 70000 bytes gives 65536, then 4464, then 0, which
        // ends the loop; an empty one leaves an empty target.
        in.read(buffer, sizeof buffer);
        if (in.gcount() <= 0)
            break;
        DWORD written = 0;
        ok = WriteFile(file, buffer, static_cast<DWORD>(in.gcount()), &written, nullptr);
    }
    CloseHandle(file);
    if (!ok)
        return Fail(rest[1], err);
    // A host program keeps its permission to run, so the device can start it.
    struct stat st {};
    ResolvedPath path = ResolveDevicePath(target);
    // The owner's execute bit on the source decides, and the copy then gets 0755 whatever the
    // source's exact mode was. chmod needs the host path, hence the resolving above.
    if (stat(rest[0].c_str(), &st) == 0 && (st.st_mode & S_IXUSR) && path.Ok())
        chmod(path.host.c_str(), 0755);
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
