// device/sys/program_image.cpp: device program files to host ELF files.
#include "device/sys/program_image.h"

#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"

namespace {

// Turns a device program name into the host ELF file to run. FindProgramImage completes the name
// and picks the folders, Try resolves one candidate to a regular file, and HostFileOf accepts
// either an ELF file or a small text file that links to one. WriteLinkFile produces such links in
// the form HostFileOf reads: a marker line, then an absolute host path.
bool IsBare(std::u16string_view name)
{
    return name.find_first_of(u"\\/") == std::u16string_view::npos;
}

bool HasExtension(std::u16string_view name)
{
    // Only the part after the last slash counts: "\My.Folder\Tool" has no extension, although its
    // folder has a dot.
    size_t slash = name.find_last_of(u"\\/");
    std::u16string_view last = slash == std::u16string_view::npos ? name : name.substr(slash + 1);
    return last.find(u'.') != std::u16string_view::npos;
}

// The ELF file behind a device file at HOST: itself, or a link's target.
std::optional<std::filesystem::path> HostFileOf(const std::filesystem::path& host)
{
    std::ifstream in(host, std::ios::binary);
    char magic[4] = {};
    if (!in.read(magic, 4))
        return std::nullopt;
    if (magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
        return host;
    // The signature check used up four bytes, and the marker comparison needs the whole first
    // line.
    in.seekg(0);
    std::string marker, target;
    if (!std::getline(in, marker) || marker != kLinkFileMarker || !std::getline(in, target))
        return std::nullopt;
    if (!target.empty() && target.back() == '\r')
        target.pop_back();
    std::filesystem::path path(target);
    struct stat st {};
    // A relative target would depend on the current folder of whichever process reads the link, so
    // it is refused, as is a target that is missing or not a regular file.
    if (!path.is_absolute() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return path;
}

std::optional<ProgramImage> Try(std::u16string_view devicePath, DWORD& error)
{
    ResolvedPath path = ResolveDevicePath(devicePath);
    if (!path.Ok()) {
        error = path.error;
        return std::nullopt;
    }
    struct stat st {};
    if (!path.exists || stat(path.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The missing-path error is for a missing parent folder; if the parent exists, the file
        // itself counts as missing.
        error = path.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    std::optional<std::filesystem::path> host = HostFileOf(path.host);
    if (!host) {
        error = ERROR_BAD_FORMAT;
        return std::nullopt;
    }
    return ProgramImage {path.device, *host};
}

} // namespace

std::optional<ProgramImage> FindProgramImage(std::u16string_view name, std::u16string_view defaultExtension,
                                             const std::vector<std::u16string>& folders, DWORD& error)
{
    error = ERROR_FILE_NOT_FOUND;
    if (name.empty())
        return std::nullopt;
    std::u16string full(name);
    if (!HasExtension(full))
        full += defaultExtension;
    // A name with a slash is tried at that one place and reports that attempt's own error.
    if (!IsBare(full))
        return Try(full, error);
    // The caller's folders come first, then \Windows, then the root; the first usable file wins.
    std::vector<std::u16string> search = folders;
    search.push_back(u"\\Windows");
    search.push_back(u"\\");
    for (const std::u16string& folder : search) {
        std::u16string candidate = folder;
        if (candidate.empty() || (candidate.back() != u'\\' && candidate.back() != u'/'))
            candidate += u'\\';
        candidate += full;
        DWORD attempt = 0;
        if (std::optional<ProgramImage> image = Try(candidate, attempt))
            return image;
        // An unusable file does not end the search, but its error outlasts later misses: a bad
        // copy in \Windows and none in the root gives ERROR_BAD_FORMAT.
        if (attempt == ERROR_BAD_FORMAT)
            error = attempt;
    }
    return std::nullopt;
}

bool WriteLinkFile(std::u16string_view devicePath, const std::filesystem::path& hostFile)
{
    ResolvedPath path = ResolveDevicePath(devicePath);
    if (!path.Ok() || path.IsRoot())
        return false;
    std::error_code ec;
    if (!MakePrivateFolders(path.host.parent_path()))
        return false;
    std::filesystem::path absolute = std::filesystem::absolute(hostFile, ec);
    if (ec)
        return false;
    std::ofstream out(path.host, std::ios::binary | std::ios::trunc);
    KeepPrivate(path.host);
    out << kLinkFileMarker << '\n' << absolute.string() << '\n';
    return static_cast<bool>(out.flush());
}
