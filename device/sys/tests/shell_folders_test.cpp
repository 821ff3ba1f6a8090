// The shell's special folders on the device.
#include "device/sys/shell_folders.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/testing/device_folder_test.h"

namespace {

using SpecialFolders = DeviceFolderTest;

// Checks that a special folder's path is answered even when the folder is absent, and that the
// folder is made only when the caller asks for it. The return value tells whether the folder
// exists after the call, so a FALSE can still come with a usable path. Unknown folder numbers give
// an error and an empty string.
TEST_F(SpecialFolders, AnswersThePathAndMakesTheFolderOnRequest)
{
    WCHAR path[MAX_PATH] = {};
    // A fresh device has no Start menu yet: the path comes with FALSE until it is made.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, FALSE));
    EXPECT_EQ(std::u16string(u"\\Windows\\Start Menu\\Programs"), path);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\Windows\\Start Menu"));

    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, TRUE));
    EXPECT_EQ(std::u16string(u"\\Windows\\Start Menu\\Programs"), path);
    EXPECT_NE(0u, GetFileAttributesW(u"\\Windows\\Start Menu\\Programs") & FILE_ATTRIBUTE_DIRECTORY);
    // Making Programs also made its parent, so the Start Menu folder now exists without being
    // requested.
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTMENU, FALSE));
    EXPECT_EQ(std::u16string(u"\\Windows\\Start Menu"), path);
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(std::u16string(u"\\My Documents"), path);
}

TEST_F(SpecialFolders, UnknownFolderEmptiesTheString)
{
    // The old text makes it visible that the call really empties the buffer.
    WCHAR path[MAX_PATH] = u"old";
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x7777, TRUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0, path[0]);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, nullptr, CSIDL_PROGRAMS, TRUE));
}

} // namespace
