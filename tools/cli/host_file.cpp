// tools/cli/host_file.cpp: reading and replacing host files.
#include "tools/cli/host_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ToolCli {

namespace {

// Reads a regular file into memory up to a size limit, and replaces a file by writing a temporary
// one in the same folder and renaming it over the target. Both operations report failure by
// returning false with a message in error. ErrnoText reads errno, so it belongs before any call
// that could change it.
std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked, so the loop resumes at the count already written. A
// return of 0 counts as failure, which avoids looping forever.
bool WriteAll(int fd, std::span<const uint8_t> bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// A file longer than limit yields its first limit bytes and still returns true.
bool ReadHostFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error)
{
    // O_NONBLOCK: opening a FIFO does not wait for a writer; it is refused below.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = ErrnoText("cannot open");
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "not a regular file";
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    while (bytes.size() < limit) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = ErrnoText("cannot read");
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    return true;
}

bool ReplaceHostFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused rather than replaced. A path that
    // does not exist yet is accepted.
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    std::filesystem::path target(path);
    std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = mkostemp(temporary.data(), O_CLOEXEC);   // O_CREAT | O_EXCL, a fresh name
    if (fd < 0) {
        error = ErrnoText("cannot create a file beside it");
        return false;
    }
    // mkostemp creates the file with mode 0600, hence the fchmod. fsync comes before the rename so
    // that the target name does not point at data not yet flushed.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    error = ErrnoText("cannot write");
    unlink(temporary.c_str());
    return false;
}

} // namespace ToolCli
