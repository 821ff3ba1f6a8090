// Code page 949 and UTF-8 conversions, with the platform's size-query and error rules.
#include "device/base/codepage.h"

#include <vector>

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

// Checks the code page conversions by exact counts, output and last error. An input length of -1
// counts the terminator, an explicit length leaves it out, and an output size of 0 asks for the
// size needed. Failing calls return 0, and the error is read straight afterwards, before another
// call can replace it. The sample shared by the first tests is 8 bytes, two for each of 4
// syllables.
const char kHangulCp949[] = "\xB0\xA1\xC7\xD1\xB1\xDB\x8C\x63";   // 가한글똠 (똠 is an extension)

TEST(CodePage, AnsiCodePageIsKorean)
{
    EXPECT_EQ(949u, GetACP());
}

TEST(CodePage, Cp949RoundTripsHangulIncludingExtendedSyllables)
{
    WCHAR wide[8] = {};
    // Four syllables and the terminator make 5 units; on the way back, 4 * 2 + 1 makes 9 bytes.
    EXPECT_EQ(5, MultiByteToWideChar(CP_ACP, 0, kHangulCp949, -1, wide, 8));
    EXPECT_EQ(std::u16string(u"가한글똠"), wide);
    char bytes[16] = {};
    EXPECT_EQ(9, WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes, sizeof bytes, nullptr, nullptr));
    EXPECT_STREQ(kHangulCp949, bytes);
    EXPECT_EQ(u"갂", Cp949ToWide("\x81\x41"));
}

TEST(CodePage, SizeQueryAndShortBuffer)
{
    EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, kHangulCp949, 8, nullptr, 0));
    // One byte, a three-byte sequence and two more bytes give 4 units. The literal is split
    // because "b" and "c" would otherwise be read as hex digits of the escape.
    EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0, "a\xED\x95\x9C" "bc", 6, nullptr, 0));
    // 1 + 3 + 1 bytes and the terminator.
    EXPECT_EQ(6, WideCharToMultiByte(CP_UTF8, 0, u"a한b", -1, nullptr, 0, nullptr, nullptr));
    WCHAR small[2];
    SetLastError(0);
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, kHangulCp949, -1, small, 2));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    char narrow[3];
    // Two syllables and the terminator need 5 bytes, but the buffer holds 3.
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"한글", -1, narrow, 3, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

TEST(CodePage, InvalidInputIsReplacedOrRejected)
{
    WCHAR wide[8] = {};
    // Each of the two bad bytes gets its own U+FFFD, so 3 bytes give 3 units.
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "a\xC0\x80", 3, wide, 8));   // overlong NUL
    EXPECT_EQ(std::u16string(u"a\uFFFD\uFFFD"), std::u16string(wide, 3));
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC0\x80", 3, wide, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    // A lead byte with no trail byte after it.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xC7", 1, wide, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
    // A length of 0 is an error, not an empty conversion.
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0, MultiByteToWideChar(1250, 0, "abc", 3, wide, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CodePage, UnrepresentableCharactersUseTheDefault)
{
    char bytes[8] = {};
    BOOL used = FALSE;
    EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, u"a\u00E9b", 3, bytes, sizeof bytes, "*", &used));
    EXPECT_EQ(std::string("a*b"), std::string(bytes, 3));
    EXPECT_TRUE(used);
    // The surrogate pair is replaced as one character, so 3 units give 2 bytes, and a null default
    // means "?".
    EXPECT_EQ(2, WideCharToMultiByte(CP_ACP, 0, u"\U0001F600x", 3, bytes, sizeof bytes, nullptr, &used));
    EXPECT_EQ(std::string("?x"), std::string(bytes, 2));
    // UTF-8 can represent every character, so asking whether a default was used is rejected.
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, u"x", 1, bytes, 8, nullptr, &used));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CodePage, Utf8HelpersHandleSurrogates)
{
    EXPECT_EQ("\xF0\x9F\x98\x80", WideToUtf8(u"\U0001F600"));
    EXPECT_EQ(u"\U0001F600", Utf8ToWide("\xF0\x9F\x98\x80"));
    // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ("\xEF\xBF\xBDx", WideToUtf8(std::u16string(u"\xD800x")));
    EXPECT_EQ(u"오늘", Utf8ToWide("오늘"));
    WCHAR lone[] = {0xDC00, 0};
    char bytes[8];
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, bytes, 8, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());
}

} // namespace

namespace {

// The host codec can report an invalid sequence after it has taken the input's last byte; the
// conversion must still end inside the input.
TEST(CodePage, InvalidSequenceAtTheEndStaysInsideTheInput)
{
    const char bytes[] = "\xa2\xa2\xa2\x5e\x5d\x5d\x5d\x5d\x5d\x5d\x59\xa2\xa2\xa2\xe8";
    // The length of 15 leaves out the literal's terminator. No exact count is pinned: the query
    // and the conversion must agree, and strict mode must refuse the same bytes.
    int needed = MultiByteToWideChar(CP_ACP, 0, bytes, 15, nullptr, 0);
    ASSERT_GT(needed, 0);
    std::vector<WCHAR> wide(needed);
    EXPECT_EQ(needed, MultiByteToWideChar(CP_ACP, 0, bytes, 15, wide.data(), needed));
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, 15, wide.data(), needed));
}

} // namespace
