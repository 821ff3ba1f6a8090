// device/gdi/module_file_icons.cpp: finding embedded icon texts in module files.
#include "device/gdi/module_file_icons.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Scans the raw bytes of a module file for marked resource texts and returns those that parse as
// icons. ReadModuleFileIcons looks at the file's time and size, answers from the cache when both
// are unchanged, and otherwise reads the whole file and hands it to FindEmbeddedIcons. The scan
// touches no shared state, so it runs outside the lock that guards the cache.
constexpr size_t kMaxModuleBytes = 256u << 20;     // larger files are not modules of this device
constexpr size_t kMaxTextBytes = 1u << 20;         // a resource text is far smaller

// Six digits give at most 999999, so the position fits an int. A seventh digit would stand where
// the newline must be, and that marker is skipped.
constexpr size_t kMaxPositionDigits = 6;

// The marker, put together here so that this library's own file holds it only as two halves.
std::string Marker()
{
    return std::string("@noonlit-") + "pxa@";
}

struct CachedIcons {
    std::filesystem::file_time_type modified;
    uintmax_t size = 0;
    std::vector<PixelArt> icons;
};

std::mutex s_cacheLock;                             // guards s_cache
std::map<std::filesystem::path, CachedIcons> s_cache;

} // namespace

std::vector<PixelArt> FindEmbeddedIcons(std::string_view bytes)
{
    const std::string marker = Marker();
    // The key sorts the icons by position and drops a repeat only when both position and text
    // agree. Its string_view points into BYTES, which must outlive the map.
    std::map<std::pair<int, std::string_view>, PixelArt> found;   // (position, text) -> icon
    for (size_t at = bytes.find(marker); at != std::string_view::npos; at = bytes.find(marker, at + 1)) {
        std::string_view rest = bytes.substr(at + marker.size());
        size_t digits = 0;
        int position = 0;
        while (digits < rest.size() && digits < kMaxPositionDigits && rest[digits] >= '0' && rest[digits] <= '9')
            position = position * 10 + (rest[digits++] - '0');
        if (digits == 0 || digits >= rest.size() || rest[digits] != '\n')
            continue;
        std::string_view text = rest.substr(digits + 1);
        size_t end = text.find('\0');
        if (end == std::string_view::npos || end > kMaxTextBytes)
            continue;
        text = text.substr(0, end);
        if (found.contains({position, text}))
            continue;
        std::optional<PixelArt> art = ParsePixelArt(text);
        if (art && art->kind == PixelArt::Kind::Icon)
            found.emplace(std::make_pair(position, text), std::move(*art));
    }
    std::vector<PixelArt> icons;
    for (auto& [key, art] : found)
        icons.push_back(std::move(art));
    return icons;
}

std::vector<PixelArt> ReadModuleFileIcons(const std::filesystem::path& hostFile)
{
    std::error_code ec;
    auto modified = std::filesystem::last_write_time(hostFile, ec);
    // Asked only after the time was read without error: a successful call clears ec and would hide
    // the first failure.
    uintmax_t size = ec ? 0 : std::filesystem::file_size(hostFile, ec);
    if (ec || size > kMaxModuleBytes)
        return {};
    {
        // The inner block frees the lock before the slow file read. Two threads may then read the
        // same file, and the later one just replaces the entry.
        std::scoped_lock lock(s_cacheLock);
        auto found = s_cache.find(hostFile);
        if (found != s_cache.end() && found->second.modified == modified && found->second.size == size)
            return found->second.icons;
    }
    std::ifstream in(hostFile, std::ios::binary);
    if (!in)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<PixelArt> icons = FindEmbeddedIcons(bytes);
    std::scoped_lock lock(s_cacheLock);
    s_cache[hostFile] = CachedIcons {modified, size, icons};
    return icons;
}
