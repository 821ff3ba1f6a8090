// Finding files by pattern: wildcards, case, order, the end of a search.
#include "device/fs/file_api.h"

#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/testing/device_folder_test.h"

namespace {

using Find = DeviceFolderTest;

// Runs searches through FindFirstFileW, FindNextFileW and FindClose and compares the names,
// attributes and sizes they report. Names collects a whole search in the order returned, so the
// expected lists check sorting as well as matching. A search that matches nothing gives an empty
// list.
std::vector<std::u16string> Names(const char16_t* pattern)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    // The loop stops on any false return, so the last error is what separates a finished search
    // from a broken one.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(FindClose(find));
    return names;
}

TEST_F(Find, MatchesWildcardsCaseInsensitivelyInNameOrder)
{
    // The files are created out of order, so the sorted results cannot come from creation order.
    for (const char* name : {"b.txt", "A.TXT", "c.dat", "ab.txt", "noext"})
        std::ofstream(DeviceRootFolder() / "Temp" / name) << name;
    using V = std::vector<std::u16string>;
    EXPECT_EQ((V {u"A.TXT", u"ab.txt", u"b.txt"}), Names(u"\\Temp\\*.txt"));
    // "*.*" matches every name, even noext, which has no dot.
    EXPECT_EQ((V {u"A.TXT", u"ab.txt", u"b.txt", u"c.dat", u"noext"}), Names(u"\\temp\\*.*"));
    // "?" stands for exactly one character, which leaves out ab.txt.
    EXPECT_EQ((V {u"A.TXT", u"b.txt"}), Names(u"\\Temp\\?.TXT"));
    // "*" may match nothing, so "A*B.*" finds ab.txt with no character between the two letters.
    EXPECT_EQ((V {u"ab.txt"}), Names(u"\\Temp\\A*B.*"));
    EXPECT_EQ((V {u"c.dat"}), Names(u"\\Temp\\C.DAT"));
}

TEST_F(Find, ReportsFoldersCardsAndSizes)
{
    std::ofstream(DeviceRootFolder() / "Temp" / "five.bin") << "12345";
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(u"\\Temp\\five.bin", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    EXPECT_EQ(5u, data.nFileSizeLow);
    EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, data.dwFileAttributes);
    FindClose(find);
    find = FindFirstFileW(u"\\*", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // Without this flag the test would pass when the card is absent, because the attribute check
    // inside the loop would never run.
    bool sawCard = false;
    do {
        EXPECT_NE(std::u16string(u"."), data.cFileName);
        if (std::u16string(data.cFileName) == u"Storage Card") {
            sawCard = true;
            EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, data.dwFileAttributes);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_TRUE(sawCard);
}

TEST_F(Find, ReportsNoMatchAndMissingFolder)
{
    WIN32_FIND_DATAW data {};
    // An existing folder without a match reports a missing file; a folder that does not exist
    // reports a missing path.
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(u"\\Temp\\*.none", &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(u"\\Missing\\*", &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

} // namespace
