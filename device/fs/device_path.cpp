// device/fs/device_path.cpp: splitting, confining and case-insensitive resolution of device paths.
#include "device/fs/device_path.h"

#include <algorithm>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"

namespace {

// Counted in UTF-8 bytes, not characters: a name of 100 characters that take three bytes each is
// 300 bytes and too long.
constexpr size_t kMaxComponentBytes = 255;

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// Separators are not checked here because the caller has already split the path at them.
bool IsValidName(std::u16string_view name, bool allowWildcards)
{
    for (char16_t c : name) {
        if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|')
            return false;
        if ((c == u'?' || c == u'*') && !allowWildcards)
            return false;
    }
    return true;
}

bool IsAscii(std::string_view text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool SameAsciiName(std::string_view a, std::string_view b)
{
    // Only A to Z change, by adding 32 ('A' 65 becomes 'a' 97), so the result does not depend on
    // the host's locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of FOLDER whose name matches NAME case-insensitively; empty when none.
// A missing name makes this read the whole folder, once per lookup, so the entries are compared
// as the host gives them: folding maps ASCII to ASCII and everything else to non-ASCII, so an
// ASCII name can only match an ASCII entry of its length, and only other entries are decoded.
std::string FindHostName(const std::filesystem::path& folder, const std::string& name)
{
    // An exact spelling wins without reading the folder, even if another entry differing only in
    // case sorts before it. lstat does not follow links, so a dangling link is found too and the
    // resolver can refuse it.
    struct stat st {};
    if (lstat((folder / name).c_str(), &st) == 0)
        return name;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened counts as one without a match.
    if (!dir)
        return {};
    const bool asciiName = IsAscii(name);
    const std::u16string wanted = asciiName ? std::u16string() : Utf8ToWide(name);
    std::string best;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..")
            continue;
        const bool asciiCandidate = IsAscii(candidate);
        bool same = false;
        if (asciiName)
            same = asciiCandidate && SameAsciiName(candidate, name);
        else if (!asciiCandidate)
            same = SameDeviceName(Utf8ToWide(std::string(candidate)), wanted);
        // readdir gives entries in no fixed order, so the smallest name in byte order is taken to
        // keep the answer stable: for "readme", "README" is chosen over "Readme".
        if (same && (!found || candidate < best)) {
            // The candidate is a view into the directory entry, which the next readdir may
            // overwrite; the assignment makes a copy that outlives it.
            best = candidate;
            found = true;
        }
    }
    closedir(dir);
    return best;
}

} // namespace

bool SameDeviceName(std::u16string_view a, std::u16string_view b)
{
    // Folding goes unit by unit, so names of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// Each component is preceded by '\', and the root, having none, gives a single '\'. Paths that
// differ only in case or in the separator used get the same key.
std::string ResolvedPath::Key() const
{
    std::u16string key;
    for (const std::u16string& component : components) {
        key.push_back(u'\\');
        for (char16_t c : component)
            key.push_back(FoldCase(c));
    }
    return key.empty() ? std::string("\\") : WideToUtf8(key);
}

ResolvedPath ResolveDevicePath(std::u16string_view path, Wildcards wildcards)
{
    ResolvedPath result;
    if (path.empty()) {
        result.error = ERROR_PATH_NOT_FOUND;
        return result;
    }
    // The length is that of the path as given, before "." and ".." are removed.
    if (path.size() > MAX_PATH) {
        result.error = ERROR_FILENAME_EXCED_RANGE;
        return result;
    }
    std::vector<std::u16string> parts;
    size_t start = 0;
    // The bound includes path.size(), so a path ending in a separator gets one more, empty part.
    // In "A*\" that empty part is the last one, so the wildcard in "A*" is refused even under
    // AllowInLast.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::u16string_view part = path.substr(start, end - start);
        bool last = end >= path.size();
        // ".." is settled on the text alone, before the host is looked at: "\Missing\..\A" becomes
        // "\A" whether or not Missing exists. At the root there is nothing to remove and it has no
        // effect.
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            if (!IsValidName(part, last && wildcards == Wildcards::AllowInLast)) {
                result.error = ERROR_INVALID_NAME;
                return result;
            }
            parts.emplace_back(part);
        }
        start = end + 1;
    }

    std::filesystem::path host = DeviceRootFolder();
    // Once this turns false it stays false, and the remaining components are added as written
    // without asking the host.
    bool existing = true;
    result.parentExists = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = WideToUtf8(parts[i]);
        if (name.size() > kMaxComponentBytes) {
            result.error = ERROR_FILENAME_EXCED_RANGE;
            return result;
        }
        if (existing) {
            std::string found = FindHostName(host, name);
            if (found.empty()) {
                existing = false;
            } else {
                struct stat st {};
                // This second lstat gets the entry's type; an entry that vanished since the lookup
                // is treated as missing.
                if (lstat((host / found).c_str(), &st) != 0) {
                    existing = false;
                } else if (S_ISLNK(st.st_mode)) {
                    // Refused at any position, the last component included.
                    result.error = ERROR_ACCESS_DENIED;
                    return result;
                } else {
                    // From here on the host's spelling is used, in the host path as well as in the
                    // device path and the components.
                    name = found;
                    parts[i] = Utf8ToWide(found);
                    if (i + 1 < parts.size() && !S_ISDIR(st.st_mode))
                        existing = false;   // a file used as a folder
                }
            }
        }
        // For "\A\B\C" with B missing this runs at B and clears parentExists. With only C missing
        // it does not run, leaving exists false and parentExists true, the state in which a new
        // file can be created.
        if (!existing && i + 1 < parts.size())
            result.parentExists = false;
        host /= name;
    }
    // For the root the loop runs no step, so exists and parentExists are both true.
    result.exists = existing;
    result.host = host;
    result.components = parts;
    for (const std::u16string& part : parts)
        result.device += u"\\" + part;
    if (result.device.empty())
        result.device = u"\\";
    return result;
}

std::u16string HostToDevicePath(const std::filesystem::path& host)
{
    std::error_code ec;
    // Both paths are made canonical, so links and dots in their existing parts are resolved before
    // they are compared.
    std::filesystem::path root = std::filesystem::weakly_canonical(DeviceRootFolder(), ec);
    std::filesystem::path full = std::filesystem::weakly_canonical(host, ec);
    if (ec)
        return {};
    std::filesystem::path relative = full.lexically_relative(root);
    // A path outside the root starts with ".." when taken relative to it. Comparing the whole
    // first component keeps a name such as "..x" inside the root valid.
    if (relative.empty() || *relative.begin() == "..")
        return {};
    std::u16string device;
    for (const auto& part : relative) {
        // The root relative to itself is ".", which adds nothing and so ends up as "\" below.
        if (part == ".")
            continue;
        device += u"\\" + Utf8ToWide(part.string());
    }
    return device.empty() ? std::u16string(u"\\") : device;
}
