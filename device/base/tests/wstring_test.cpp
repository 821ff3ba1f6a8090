// Wide C-string functions: lengths, bounded copies, comparisons and search.
#include "device/base/wstring.h"

#include <gtest/gtest.h>

namespace {

// Checks the wide string functions on UTF-16 units, with null, empty and cut-off input among the
// cases. Comparisons run from a table that holds the expected sign for the exact and the
// case-folded form; the other tests check returned pointers against positions in the buffer.
TEST(WideString, LengthCountsUnitsAndToleratesNull)
{
    EXPECT_EQ(0, lstrlenW(nullptr));
    EXPECT_EQ(0, lstrlenW(u""));
    EXPECT_EQ(4, lstrlenW(u"오늘 일"));
    EXPECT_EQ(2, lstrlenW(u"\U0001F600"));   // a surrogate pair is two units
}

TEST(WideString, BoundedCopyCutsAndTerminates)
{
    WCHAR buffer[6];
    for (WCHAR& c : buffer)
        c = u'#';
    // The size counts the terminator, so 6 leaves room for five syllables.
    EXPECT_EQ(buffer, lstrcpynW(buffer, u"안녕하세요 반가워요", 6));
    EXPECT_EQ(std::u16string(u"안녕하세요"), buffer);
    EXPECT_EQ(buffer, lstrcpynW(buffer, u"ab", 6));
    EXPECT_EQ(std::u16string(u"ab"), buffer);
    EXPECT_EQ(buffer, lstrcpynW(buffer, u"xyz", 1));
    EXPECT_EQ(u'\0', buffer[0]);
    // With size 0 not even the terminator fits, and the result is null instead of the buffer.
    EXPECT_EQ(nullptr, lstrcpynW(buffer, u"xyz", 0));
}

TEST(WideString, ComparisonsOrderByUnitAndFoldCase)
{
    struct Case { const char16_t* a; const char16_t* b; int exact; int folded; };
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"ABC", 1, 0},
        {u"ab", u"abc", -1, -1},
        {u"Storage Card", u"STORAGE CARD", 1, 0},
        {u"ÄÖ", u"äö", -1, 0},
        {u"가나", u"가다", -1, -1},
        {u"", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        int exact = lstrcmpW(c.a, c.b);
        int folded = lstrcmpiW(c.a, c.b);
        // Reduces each result to its sign, so the table does not depend on its magnitude. For
        // "abc" and "ABC" the exact result is positive because 'a' (0x61) is above 'A' (0x41).
        EXPECT_EQ(c.exact, exact > 0 ? 1 : (exact < 0 ? -1 : 0));
        EXPECT_EQ(c.folded, folded > 0 ? 1 : (folded < 0 ? -1 : 0));
    }
}

TEST(WideString, SearchFindsFirstOccurrence)
{
    const WCHAR* text = u"음력 5월 음력 6월";
    EXPECT_EQ(text, WcsStr(text, u"음력"));
    // Starting one unit in skips the match at 0; the next one begins at index 6.
    EXPECT_EQ(text + 6, WcsStr(text + 1, u"음력"));
    EXPECT_EQ(text, WcsStr(text, u""));
    EXPECT_EQ(nullptr, WcsStr(text, u"7월"));
    EXPECT_EQ(nullptr, WcsStr(u"음", u"음력"));
}

TEST(WideString, CLibraryFormsWork)
{
    WCHAR buffer[16];
    wcscpy(buffer, u"ab");
    wcscat(buffer, u"cd");
    EXPECT_EQ(4u, wcslen(buffer));
    EXPECT_EQ(buffer + 2, wcschr(buffer, u'c'));
    // The terminator counts as part of the string and is found at index 4.
    EXPECT_EQ(buffer + 4, wcschr(buffer, u'\0'));
    EXPECT_EQ(nullptr, wcsrchr(buffer, u'z'));
    // Only three units are compared, so the differing fourth is not reached.
    EXPECT_EQ(0, _wcsnicmp(u"ABCx", u"abcy", 3));
    WCHAR padded[4];
    wcsncpy(padded, u"a", 4);
    // wcsncpy fills the rest of the count with zeros after a short source.
    EXPECT_EQ(u'\0', padded[3]);
    EXPECT_EQ(-42, _wtoi(u"  -42abc"));
    EXPECT_EQ(0, _wtoi(u"x1"));
    // A value too large for int stops at the maximum instead of wrapping.
    EXPECT_EQ(2147483647, _wtoi(u"99999999999999999999"));
}

} // namespace
