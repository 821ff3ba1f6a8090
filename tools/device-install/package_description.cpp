// tools/device-install/package_description.cpp: reading a package description.
#include "tools/device-install/package_description.h"

#include <cctype>
#include <charconv>

#include "device/base/codepage.h"
#include "device/reg/registry.h"

namespace {

constexpr std::u16string_view kInstallDirMacro = u"%InstallDir%";

// The result is a view into the caller's text, which must outlive it. Dropping '\r' lets
// descriptions with CRLF line ends parse like those with LF.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so N separators always give N + 1 parts: "a| |b" gives "a", "" and "b".
// There is no escape for the separator.
std::vector<std::string_view> Split(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t at; (at = s.find(separator)) != std::string_view::npos;) {
        parts.push_back(Trim(s.substr(0, at)));
        s.remove_prefix(at + 1);
    }
    parts.push_back(Trim(s));
    return parts;
}

// Empty when PATH is an acceptable device path, else why not.
std::string DevicePathProblem(std::u16string_view path)
{
    if (path.empty() || path.front() != u'\\')
        return "device path must start with '\\'";
    // Counted in UTF-16 units; the limit itself is refused, which leaves room for the terminator.
    if (path.size() >= MAX_PATH)
        return "device path is too long";
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        std::u16string_view part = path.substr(start, end - start);
        if (part == u"." || part == u"..")
            return "device path leaves its folder (\".\" or \"..\"): outside the device root";
        // A trailing backslash yields one last empty part ending at path.size(), which is
        // accepted; "\a\\b" has its empty part in the middle and is refused.
        if (part.empty() && end != path.size())
            return "device path has an empty component";
        for (char16_t c : part)
            if (c < 0x20 || c == u'/' || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' ||
                c == u'?' || c == u'*')
                return "device path holds a character devices refuse";
        start = end + 1;
    }
    return {};
}

// Empty when PATH is acceptable, else why not. Only the text is judged, not whether the file
// exists. ".." is refused as a whole component: "lib/../x" fails, "a..b" passes.
std::string HostPathProblem(std::string_view path)
{
    if (path.empty())
        return "host file is missing";
    if (path.front() == '/')
        return "host file must be relative to the source folder";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return "host file leaves the source folder (\"..\")";
        start = end + 1;
    }
    return {};
}

// State carried from line to line. The first failure ends the parse, and package may then be half
// filled, so it must not be used.
struct Parser {
    PackageDescription package;
    int line = 0;
    std::string error;

    // Returns false so that a caller can record the reason and give up in one statement.
    bool Fail(const std::string& why)
    {
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    // %InstallDir% at the start becomes the installation folder.
    bool DevicePath(std::string_view text, std::u16string& out)
    {
        out = Utf8ToWide(text);
        // Matched at the start only and case-sensitively. With install-dir \Program Files\Noonlit,
        // "%InstallDir%\Noonview.dll" becomes "\Program Files\Noonlit\Noonview.dll". The folder
        // must be known by now, so install-dir has to stand above the lines that use the macro.
        if (out.compare(0, kInstallDirMacro.size(), kInstallDirMacro) == 0) {
            if (package.installDir.empty())
                return Fail("%InstallDir% before install-dir");
            out = package.installDir + out.substr(kInstallDirMacro.size());
        }
        // Checked after the expansion, so the length limit covers the folder and the rest
        // together; the message quotes the text as written.
        if (std::string problem = DevicePathProblem(out); !problem.empty())
            return Fail(problem + ": " + std::string(text));
        return true;
    }

    // ALREADY is whether the field is filled, which works because an accepted name, install-dir or
    // setup is never empty.
    bool Once(bool already, const char* keyword)
    {
        return already ? Fail(std::string("a second ") + keyword) : true;
    }

    // Splits at the first "=>", so a host path cannot contain one. Entries keep the order of the
    // description.
    bool File(std::string_view rest)
    {
        size_t arrow = rest.find("=>");
        if (arrow == std::string_view::npos)
            return Fail("file needs HOSTFILE => DEVICEPATH");
        PackageFile file;
        file.host = std::string(Trim(rest.substr(0, arrow)));
        if (std::string problem = HostPathProblem(file.host); !problem.empty())
            return Fail(problem);
        if (!DevicePath(Trim(rest.substr(arrow + 2)), file.device))
            return false;
        package.files.push_back(std::move(file));
        return true;
    }

    // The value is added to the package only after all of its fields passed. Exactly four fields
    // are required, so string data cannot hold a '|'.
    bool Value(std::string_view rest)
    {
        std::vector<std::string_view> parts = Split(rest, '|');
        if (parts.size() != 4)
            return Fail("reg needs ROOT\\KEY | NAME | TYPE | VALUE");
        PackageValue value;
        size_t slash = parts[0].find('\\');
        // Without a backslash slash is npos and substr takes the whole field: a lone "HKLM" passes
        // the root check and is refused below for its missing key.
        value.root = std::string(parts[0].substr(0, slash));
        if (value.root != "HKLM" && value.root != "HKCU" && value.root != "HKCR")
            return Fail("unknown registry root: " + value.root);
        if (slash == std::string_view::npos || slash + 1 >= parts[0].size())
            return Fail("registry key is missing");
        value.key = Utf8ToWide(parts[0].substr(slash + 1));
        value.name = Utf8ToWide(parts[1]);
        std::string_view type = parts[2], data = parts[3];
        if (type == "string") {
            std::u16string text = Utf8ToWide(data);
            // Only data starting with the macro is treated as a device path and checked as one;
            // other strings are stored as they are.
            if (text.compare(0, kInstallDirMacro.size(), kInstallDirMacro) == 0 && !DevicePath(data, text))
                return false;
            value.type = REG_SZ;
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
            // The + 1 stores the terminator too: "ab" becomes 6 bytes.
            value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(char16_t));
        } else if (type == "dword") {
            uint32_t number = 0;
            bool hex = data.size() > 2 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X');
            std::string_view digits = hex ? data.substr(2) : data;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, hex ? 16 : 10);
            // The whole field must be digits and fit 32 bits: "0x1F" gives 31, while "12a", "-1"
            // and "4294967296" are refused. A bare "0x" is too short to count as hex, so decimal
            // parsing stops at the x and it is refused as well.
            if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
                return Fail("not a dword: " + std::string(data));
            value.type = REG_DWORD;
            value.data.resize(4);
            // Lowest byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34
            // 12.
            for (int i = 0; i < 4; ++i)
                value.data[static_cast<size_t>(i)] = static_cast<uint8_t>(number >> (8 * i));
        } else if (type == "binary") {
            value.type = REG_BINARY;
            for (std::string_view byte : Split(data, ' ')) {
                // Doubled spaces give empty parts. Empty data gives just one, so the value is
                // stored with no bytes.
                if (byte.empty())
                    continue;
                unsigned v = 0;
                auto [end, ec] = std::from_chars(byte.data(), byte.data() + byte.size(), v, 16);
                // A single digit is enough, "F" being 15; "1FF" parses as a number but exceeds a
                // byte.
                if (ec != std::errc() || end != byte.data() + byte.size() || v > 0xFF)
                    return Fail("not a hex byte: " + std::string(byte));
                value.data.push_back(static_cast<uint8_t>(v));
            }
        } else {
            return Fail("unknown value type: " + std::string(type));
        }
        package.values.push_back(std::move(value));
        return true;
    }

    // Handles one line by its keyword; false means error is set. A '#' starts a comment only as
    // the first character after trimming, and later in a line it belongs to the field.
    bool Line(std::string_view text)
    {
        text = Trim(text);
        if (text.empty() || text.front() == '#')
            return true;
        size_t space = text.find_first_of(" \t");
        std::string keyword(text.substr(0, space));
        std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(text.substr(space));
        if (keyword == "name") {
            if (!Once(!package.name.empty(), "name"))
                return false;
            if (rest.empty())
                return Fail("name is empty");
            // The cast matters: isalnum is undefined for a negative char, which UTF-8 bytes can
            // be.
            for (char c : rest)
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
                    return Fail("name may hold letters, digits, '_' and '-' only");
            package.name = Utf8ToWide(rest);
            return true;
        }
        if (keyword == "install-dir")
            return Once(!package.installDir.empty(), "install-dir") && DevicePath(rest, package.installDir);
        if (keyword == "setup") {
            if (!Once(!package.setup.empty(), "setup"))
                return false;
            if (std::string problem = HostPathProblem(rest); !problem.empty())
                return Fail(problem);
            package.setup = std::string(rest);
            return true;
        }
        if (keyword == "file")
            return File(rest);
        if (keyword == "reg")
            return Value(rest);
        return Fail("unknown field '" + keyword + "'");
    }
};

} // namespace

// Returns either a package or an error, the error carrying a line number when a line was at fault.
PackageParse ParsePackageDescription(std::string_view text)
{
    Parser parser;
    size_t start = 0;
    // With <= a text ending in a newline gets one more, empty line, which Line accepts; an empty
    // text gets one pass and then fails for its missing name.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++parser.line;
        if (!parser.Line(text.substr(start, end - start)))
            return PackageParse {std::nullopt, parser.error};
        start = end + 1;
    }
    // Only name and install-dir are required; a description without setup, file or reg lines
    // parses.
    if (parser.package.name.empty())
        return PackageParse {std::nullopt, "the description has no name"};
    if (parser.package.installDir.empty())
        return PackageParse {std::nullopt, "the description has no install-dir"};
    return PackageParse {std::move(parser.package), {}};
}
