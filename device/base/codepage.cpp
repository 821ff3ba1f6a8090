// device/base/codepage.cpp: UTF-8 by hand, code page 949 through iconv ("CP949", the Unified
// Hangul Code table), and the platform's conversion calls over both.
#include "device/base/codepage.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <iconv.h>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

// Stands in for what cannot be converted in non-strict mode: malformed UTF-8 bytes when decoding,
// and lone surrogates when encoding to UTF-8. DecodeCp949 writes the same character as raw bytes.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendCodePoint(std::u16string& out, char32_t cp)
{
    // CP must already be a valid scalar value, because nothing is checked here; Utf8Sequence
    // guarantees it. Above U+FFFF the value splits into a pair: U+1F600 less 0x10000 is 0xF600,
    // whose top ten bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Length of the well-formed UTF-8 sequence at S (rejecting overlong forms, surrogates and values
// past U+10FFFF), 0 when it is not one.
size_t Utf8Sequence(std::string_view s, size_t i, char32_t& cp)
{
    // Plain char may be signed, which would turn bytes from 0x80 up negative and break the range
    // tests below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t length;
    char32_t minimum;
    // The lead byte fixes the length and the smallest value that length may carry. 0x80 to 0xBF
    // are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up would
    // pass U+10FFFF, so all of them fall through to 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; minimum = 0x80; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; minimum = 0x800; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; minimum = 0x10000; cp = b0 & 0x07; }
    else return 0;
    // Tested before the loop so that a sequence cut off by the end of the text is never read past
    // it.
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: EA B0 80 goes 0x0A, 0x2B0, 0xAC00.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below the minimum of 0x800,
    // and ED A0 80 decodes to the surrogate 0xD800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// STRICT: nullopt on the first invalid sequence; otherwise each invalid byte becomes U+FFFD.
std::optional<std::u16string> DecodeUtf8(std::string_view s, bool strict)
{
    std::u16string out;
    // Enough for the whole result, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t n = Utf8Sequence(s, i, cp);
        if (n == 0) {
            if (strict)
                return std::nullopt;
            out.push_back(kReplacement);
            // Steps over one byte, not the length the lead byte announced, so a valid character
            // right after a broken lead is still found. A text ending in the cut-off EA B0 gives
            // two replacements.
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += n;
    }
    return out;
}

// With STRICT a lone surrogate gives nullopt; without it the result always has a value, which
// WideToUtf8 relies on.
std::optional<std::string> EncodeUtf8(std::u16string_view s, bool strict)
{
    std::string out;
    // Three bytes per unit is the upper bound: a surrogate pair takes four bytes for its two
    // units.
    out.reserve(s.size() * 3);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (IsHigh(s[i]) && i + 1 < s.size() && IsLow(s[i + 1])) {
            // Undoes the split in AppendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment then keeps the low half from being seen as a lone
            // surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (IsHigh(s[i]) || IsLow(s[i])) {
            if (strict)
                return std::nullopt;
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    // iconv_open reports failure as -1, not null, so this must hold before Run or iconv_close
    // touches the descriptor.
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of IN as it can into OUT; returns false at an invalid or incomplete
    // sequence, leaving IN at it.
    bool Run(const char*& in, size_t& inLeft, std::string& out)
    {
        // Returns the descriptor to its initial state, since it is reused across calls and an
        // earlier run may have stopped at a bad sequence.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char buffer[1024];
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(m_cd, const_cast<char**>(&in), &inLeft, &dst, &dstLeft);
            // Appended before the error test, so what was converted ahead of a bad sequence is
            // kept.
            out.append(buffer, dst - buffer);
            // E2BIG just means the 1024-byte buffer is full; IN has moved on and the loop
            // continues with an empty one.
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& FromCp949()
{
    // The byte order is named explicitly so that iconv writes no byte order mark and
    // FromUtf16Bytes can assume low byte first.
    thread_local Converter converter("UTF-16LE", "CP949");
    return converter;
}

Converter& ToCp949()
{
    thread_local Converter converter("CP949", "UTF-16LE");
    return converter;
}

std::u16string FromUtf16Bytes(const std::string& bytes)
{
    // Assembles units byte by byte, which works whatever the host's byte order.
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

// nullopt: invalid input with STRICT, or no CP949 codec on this host.
std::optional<std::u16string> DecodeCp949(std::string_view s, bool strict)
{
    Converter& converter = FromCp949();
    if (!converter.Ok())
        return std::nullopt;
    std::string bytes;
    const char* in = s.data();
    size_t inLeft = s.size();
    // Run stops at each bad sequence and is called again after it, with BYTES collecting converted
    // text and replacements in order.
    while (!converter.Run(in, inLeft, bytes)) {
        if (strict)
            return std::nullopt;
        bytes.append("\xFD\xFF", 2);   // U+FFFD, little-endian
        if (inLeft == 0)
            break;   // the codec can report a bad sequence after taking the last byte
        // Skips a single byte, so the byte after a bad lead gets its own chance to decode.
        ++in;
        --inLeft;
    }
    return FromUtf16Bytes(bytes);
}

// Characters without a CP949 form become DEFAULTCHAR. usedDefault is set but never cleared here,
// so the caller must start it at false.
std::optional<std::string> EncodeCp949(std::u16string_view s, char defaultChar, bool& usedDefault)
{
    Converter& converter = ToCp949();
    if (!converter.Ok())
        return std::nullopt;
    std::string units(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        units[2 * i] = static_cast<char>(s[i] & 0xFF);
        units[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    std::string out;
    const char* in = units.data();
    size_t inLeft = units.size();
    while (!converter.Run(in, inLeft, out)) {
        out.push_back(defaultChar);
        usedDefault = true;
        if (inLeft == 0)
            break;   // the codec can report a bad sequence after taking the last unit
        size_t index = (in - units.data()) / 2;
        // A surrogate pair is skipped as a whole four bytes, so U+1F600 gives one default
        // character instead of two.
        size_t skip = (IsHigh(s[index]) && index + 1 < s.size() && IsLow(s[index + 1])) ? 4 : 2;
        skip = skip > inLeft ? inLeft : skip;
        in += skip;
        inLeft -= skip;
    }
    return out;
}

enum class Page { Korean, Utf8, Unknown };

Page PageOf(UINT codePage)
{
    switch (codePage) {
    case CP_ACP: case CP_OEMCP: case 3 /* CP_THREAD_ACP */: case CP_KOREAN: return Page::Korean;
    case CP_UTF8: return Page::Utf8;
    }
    return Page::Unknown;
}

// Returns 0 so that callers can set the error and leave in one statement.
int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

} // namespace

UINT WINAPI GetACP()
{
    return CP_KOREAN;
}

UINT WINAPI GetOEMCP()
{
    return CP_KOREAN;
}

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar)
{
    Page page = PageOf(CodePage);
    if (page == Page::Unknown || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS))
        return Fail(ERROR_INVALID_FLAGS);
    size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::string_view source(lpMultiByteStr, length);
    bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    std::optional<std::u16string> text;
    try {
        text = page == Page::Utf8 ? DecodeUtf8(source, strict) : DecodeCp949(source, strict);
    } catch (...) {
        return FailedAtEdge(0);
    }
    if (!text)
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
    if (text->size() > 0x7FFFFFFF)
        return Fail(ERROR_ARITHMETIC_OVERFLOW);
    if (cchWideChar == 0)
        return static_cast<int>(text->size());
    if (text->size() > static_cast<size_t>(cchWideChar))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(lpWideCharStr, text->data(), text->size() * sizeof(WCHAR));
    return static_cast<int>(text->size());
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar)
{
    Page page = PageOf(CodePage);
    if (page == Page::Unknown || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (page == Page::Utf8 && (lpDefaultChar || lpUsedDefaultChar))
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS))
        return Fail(ERROR_INVALID_FLAGS);
    size_t length = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[length])
            ++length;
        ++length;
    } else {
        length = static_cast<size_t>(cchWideChar);
    }
    std::u16string_view source(lpWideCharStr, length);
    bool usedDefault = false;
    std::optional<std::string> bytes;
    try {
        if (page == Page::Utf8)
            bytes = EncodeUtf8(source, (dwFlags & WC_ERR_INVALID_CHARS) != 0);
        else
            bytes = EncodeCp949(source, lpDefaultChar ? *lpDefaultChar : '?', usedDefault);
    } catch (...) {
        return FailedAtEdge(0);
    }
    if (!bytes)
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
    if (bytes->size() > 0x7FFFFFFF)
        return Fail(ERROR_ARITHMETIC_OVERFLOW);
    if (cbMultiByte > 0 && bytes->size() > static_cast<size_t>(cbMultiByte))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    if (cbMultiByte > 0)
        std::memcpy(lpMultiByteStr, bytes->data(), bytes->size());
    return static_cast<int>(bytes->size());
}

std::string WideToUtf8(std::u16string_view text)
{
    // The dereference holds because the non-strict encoder never returns nullopt; the same goes
    // for Utf8ToWide.
    return *EncodeUtf8(text, false);
}

std::u16string Utf8ToWide(std::string_view text)
{
    return *DecodeUtf8(text, false);
}

std::u16string Cp949ToWide(std::string_view text)
{
    std::optional<std::u16string> wide = DecodeCp949(text, false);
    // Without a CP949 codec the result is empty, which a caller cannot tell from converting empty
    // text.
    return wide ? *wide : std::u16string();
}

std::string WideToCp949(std::u16string_view text)
{
    bool usedDefault = false;
    std::optional<std::string> bytes = EncodeCp949(text, '?', usedDefault);
    return bytes ? *bytes : std::string();
}
