// tools/noonlit-device/device_args.cpp: argument parsers.
#include "tools/noonlit-device/device_args.h"

#include <charconv>
#include <cstring>

#include "device/base/codepage.h"
#include "device/base/wstring.h"
#include "device/reg/registry.h"
#include "device/reg/registry_values.h"

namespace {

// Parsers that turn command-line words into the values the device functions take: local times,
// numbers, registry paths and typed registry data. Each returns nothing when the text does not fit
// and writes no message, leaving that to its caller. Text bound for the registry is converted from
// UTF-8 to UTF-16 first, and registry data is built up as raw bytes beside its type.
std::optional<int> Digits(std::string_view text, size_t at, size_t count)
{
    // A field that would run past the end is refused before a character is read. Exactly COUNT
    // digits are needed, so signs and blanks fail as well.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The comparison ignores case, so "reg_sz" and "REG_SZ" name the same type.
bool Same(std::string_view a, const char* b)
{
    std::u16string wa = Utf8ToWide(a), wb = Utf8ToWide(b);
    return lstrcmpiW(wa.c_str(), wb.c_str()) == 0;
}

} // namespace

std::optional<SYSTEMTIME> ParseLocalTime(std::string_view text)
{
    // 16 characters is the form 2004-06-04T10:00 and 19 the one with seconds. Fixing the length
    // first is what allows the separators to be read at fixed positions below.
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        (text.size() == 19 && text[16] != ':'))
        return std::nullopt;
    auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2);
    auto s = text.size() == 19 ? Digits(text, 17, 2) : std::optional<int>(0);
    if (!y || !mo || !d || !h || !mi || !s)
        return std::nullopt;
    // Starts zeroed, so the day of the week and the milliseconds, which the text does not give,
    // stay 0.
    SYSTEMTIME st {};
    st.wYear = static_cast<WORD>(*y);
    st.wMonth = static_cast<WORD>(*mo);
    st.wDay = static_cast<WORD>(*d);
    st.wHour = static_cast<WORD>(*h);
    st.wMinute = static_cast<WORD>(*mi);
    st.wSecond = static_cast<WORD>(*s);
    return st;   // the range of each field is checked by whoever converts it
}

std::optional<int64_t> ParseNumber(std::string_view text)
{
    // A bare "0x" is too short for this branch and fails as a decimal, where reading stops at the
    // x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint64_t value = 0;
        auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        // Reading must end exactly at the end of the text, so "0x1G" is refused. Values above
        // INT64_MAX are refused too, as they would not fit the signed result.
        if (ec != std::errc() || end != text.data() + text.size() || value > INT64_MAX)
            return std::nullopt;
        return static_cast<int64_t>(value);
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<RegistryPath> ParseRegistryPath(std::string_view text)
{
    std::u16string path = Utf8ToWide(text);
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    size_t slash = path.find(u'\\');
    RegistryPath result;
    // Without a separator, find gives npos and substr takes the whole text, so a root name alone
    // is a valid path with an empty subKey.
    result.root = RegistryRootByName(path.substr(0, slash));
    if (!result.root)
        return std::nullopt;
    if (slash != std::u16string::npos)
        result.subKey = path.substr(slash + 1);
    return result;
}

std::optional<RegistryData> ParseRegistryData(std::string_view type, const std::vector<std::string>& texts)
{
    RegistryData data;
    // Appends each UTF-16 unit as two bytes in the machine's own byte order. Terminators are not
    // added here; callers include them in the units.
    auto appendUnits = [&data](const std::u16string& units) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(units.data());
        data.bytes.insert(data.bytes.end(), bytes, bytes + units.size() * 2);
    };
    if (Same(type, "REG_SZ") || Same(type, "sz")) {
        if (texts.size() != 1)
            return std::nullopt;
        data.type = REG_SZ;
        // The terminating null is part of the stored data: "AB" becomes three units, or six bytes.
        appendUnits(Utf8ToWide(texts[0]) + u'\0');
    } else if (Same(type, "REG_DWORD") || Same(type, "dword")) {
        std::optional<int64_t> number = texts.size() == 1 ? ParseNumber(texts[0]) : std::nullopt;
        // Both signed and unsigned 32-bit spellings are accepted, so -1 and 0xFFFFFFFF store the
        // same four bytes.
        if (!number || *number < INT32_MIN || *number > UINT32_MAX)
            return std::nullopt;
        data.type = REG_DWORD;
        DWORD value = static_cast<DWORD>(*number);
        data.bytes.resize(4);
        std::memcpy(data.bytes.data(), &value, 4);
    } else if (Same(type, "REG_BINARY") || Same(type, "binary")) {
        if (texts.size() != 1)
            return std::nullopt;
        data.type = REG_BINARY;
        std::string hex;
        // Commas and blanks are dropped wherever they stand before the digits are paired, so
        // "01,0a FF" becomes the three bytes 01, 0A and FF. An odd number of digits is refused,
        // and an empty text gives a value of no bytes.
        for (char c : texts[0])
            if (c != ',' && c != ' ')
                hex.push_back(c);
        if (hex.size() % 2)
            return std::nullopt;
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            data.bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
    } else if (Same(type, "REG_MULTI_SZ") || Same(type, "multi_sz")) {
        data.type = REG_MULTI_SZ;
        for (const std::string& text : texts) {
            if (text.empty())
                return std::nullopt;   // an empty string would end the list early
            appendUnits(Utf8ToWide(text) + u'\0');
        }
        // An extra null closes the list: "a" and "b" become a, null, b, null, null, which is ten
        // bytes. With no texts at all, this null is the whole value.
        appendUnits(std::u16string(1, u'\0'));
    } else {
        return std::nullopt;
    }
    return data;
}
