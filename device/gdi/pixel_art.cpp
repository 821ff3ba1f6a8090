// device/gdi/pixel_art.cpp: the resource text parser.
#include "device/gdi/pixel_art.h"

#include <array>
#include <charconv>

namespace {

// Turns the text of one resource into a PixelArt, or into a short reason for refusing it.
// ParsePixelArt goes line by line, skips blank lines and those starting with ';', and lets the
// first word choose between kind, size, palette entry and pixels. Order matters: the kind, the
// size and the palette characters in use must stand before the pixel rows. Those rows end the
// parse, so text after the last one is not read. The helpers work on views into the text, while
// the finished art owns its data.
constexpr int kMaxSide = 1024;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is dropped here so that texts with Windows line ends parse the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::optional<int> Number(std::string_view s)
{
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole word must be used up, so "12x" is refused. A minus sign is accepted, and the
    // callers' range checks reject the negative value.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<uint32_t> Colour(std::string_view s)
{
    if (s.size() != 7 || s[0] != '#')
        return std::nullopt;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(s.data() + 1, s.data() + 7, value, 16);
    if (ec != std::errc() || end != s.data() + 7)
        return std::nullopt;
    // The first pair of digits ends up highest: "#FF8000" gives 0xFF8000.
    return value;
}

std::optional<PixelArt> Fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

} // namespace

std::optional<PixelArt> ParsePixelArt(std::string_view text, std::string* error)
{
    PixelArt art;
    bool haveKind = false;
    struct Entry { bool set = false; bool none = false; uint32_t colour = 0; };
    std::array<Entry, 128> palette {};
    size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        // After the last line pos may be one past the end, hence >= and not ==. A text ending in a
        // newline gives no extra empty line.
        if (pos >= text.size())
            return false;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    std::string_view line;
    while (nextLine(line)) {
        std::string_view t = Trim(line);
        if (t.empty() || t.front() == ';')
            continue;
        // There is at least one word, because the trimmed line is not empty; w[0] is safe to read.
        std::vector<std::string_view> w = Words(t);
        if (w[0] == "bitmap" || w[0] == "icon") {
            // A second kind line is refused, whereas a repeated size line simply replaces the
            // earlier one.
            if (haveKind || w.size() < 2 || w.size() > 3)
                return Fail(error, "bad kind line");
            art.kind = w[0] == "icon" ? PixelArt::Kind::Icon : PixelArt::Kind::Bitmap;
            art.name = std::string(w[1]);
            if (w.size() == 3) {
                art.id = Number(w[2]);
                // An id must fit in 16 bits, as FindModuleResource takes ids from such values, and
                // 0 is left out.
                if (!art.id || *art.id <= 0 || *art.id > 0xFFFF)
                    return Fail(error, "bad id");
            }
            haveKind = true;
        } else if (w[0] == "size") {
            std::optional<int> width = w.size() == 3 ? Number(w[1]) : std::nullopt;
            std::optional<int> height = w.size() == 3 ? Number(w[2]) : std::nullopt;
            if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide)
                return Fail(error, "bad size");
            art.width = *width;
            art.height = *height;
        } else if (w[0] == "pixels") {
            // A width of 0 means no size line was seen, since that line accepts only 1 and up.
            if (!haveKind || art.width == 0)
                return Fail(error, "pixels before kind or size");
            art.pixels.assign(static_cast<size_t>(art.width) * art.height, 0);
            art.transparent.assign(art.pixels.size(), 0);
            for (int y = 0; y < art.height; ++y) {
                std::string_view row;
                if (!nextLine(row))
                    return Fail(error, "missing pixel rows");
                // Only the end is trimmed: leading blanks count towards the width, and a blank
                // cannot be a palette character.
                while (!row.empty() && (row.back() == ' ' || row.back() == '\r'))
                    row.remove_suffix(1);
                if (row.size() != static_cast<size_t>(art.width))
                    return Fail(error, "row " + std::to_string(y) + " has the wrong width");
                for (int x = 0; x < art.width; ++x) {
                    // Unsigned, so a byte above 127 fails the range check instead of becoming a
                    // negative index.
                    auto c = static_cast<unsigned char>(row[x]);
                    if (c >= palette.size() || !palette[c].set)
                        return Fail(error, "unknown palette character");
                    size_t i = static_cast<size_t>(y) * art.width + x;
                    art.pixels[i] = palette[c].colour;
                    art.transparent[i] = palette[c].none ? 1 : 0;
                }
            }
            return art;
        } else if (w[0].size() == 1 && w.size() == 2) {
            auto c = static_cast<unsigned char>(w[0][0]);
            // Allows visible ASCII only, which fits the 128 entries. The semicolon is kept for
            // comment lines.
            if (c <= ' ' || c >= 127 || c == ';')
                return Fail(error, "bad palette character");
            Entry entry;
            entry.set = true;
            if (w[1] == "none") {
                // The kind line must therefore stand before a "none" entry. Such an entry keeps
                // colour 0, which is what its pixels hold.
                if (art.kind != PixelArt::Kind::Icon)
                    return Fail(error, "only icons have transparent pixels");
                entry.none = true;
            } else {
                std::optional<uint32_t> colour = Colour(w[1]);
                if (!colour)
                    return Fail(error, "bad colour");
                entry.colour = *colour;
            }
            // Defining a character again replaces its earlier entry.
            palette[c] = entry;
        } else {
            return Fail(error, "unknown line");
        }
    }
    // Reached when the text runs out before a pixels line, an empty text included.
    return Fail(error, "no pixels");
}
