// The soft reset control code and Note_prj.dll's storage-card enumeration.
#include <set>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/fs/storage_cards.h"
#include "device/platform/kernel_io.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

using PlatformTest = DeviceFolderTest;
using FindFirst = HANDLE (*)(LPWIN32_FIND_DATAW);
using FindNext = BOOL (*)(HANDLE, LPWIN32_FIND_DATAW);

TEST_F(PlatformTest, RebootCodeLogsASoftResetAndOtherCodesAreRefused)
{
    // Starts non-zero, so the 0 expected below shows that the call wrote it.
    DWORD returned = 7;
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(0u, returned);
    EXPECT_NE(std::string::npos, ReadDeviceLog("reset").find("soft reset"));
    // A different code, with no byte count pointer, must be refused.
    EXPECT_FALSE(KernelIoControl(0x01010040, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
}

TEST_F(PlatformTest, NoteProjectLibraryListsTheMountedCardsOnly)
{
    ASSERT_TRUE(WriteLinkFile(u"\\Windows\\Note_prj.dll", NOTE_PRJ));
    HMODULE module = LoadLibraryW(u"Note_prj.dll");
    ASSERT_NE(nullptr, module);
    // The two functions are fetched by their ordinals, 7 for the first card and 8 for the next.
    auto first = reinterpret_cast<FindFirst>(GetProcAddressW(module, MAKEINTRESOURCE(7)));
    auto next = reinterpret_cast<FindNext>(GetProcAddressW(module, MAKEINTRESOURCE(8)));
    ASSERT_TRUE(first && next);

    // Three names are registered, but \Unplugged gets no folder and \My Documents is a folder
    // without being a card; neither may be listed.
    ASSERT_TRUE(SetStorageCardNames({u"Storage Card", u"SD Card", u"Unplugged"}));
    CreateDirectoryW(u"\\Storage Card", nullptr);
    ASSERT_TRUE(CreateDirectoryW(u"\\SD Card", nullptr));
    CreateDirectoryW(u"\\My Documents", nullptr);
    // A set, so the test does not depend on the order of enumeration.
    std::set<std::u16string> cards;
    WIN32_FIND_DATAW data {};
    HANDLE find = first(&data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do
        cards.insert(data.cFileName);
    while (next(find, &data));
    // Checked before FindClose, which might change the last error.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(FindClose(find));
    EXPECT_EQ((std::set<std::u16string> {u"SD Card", u"Storage Card"}), cards);

    // The folders are still there, but with no card names left they no longer count as cards, so
    // even the first search finds nothing.
    ASSERT_TRUE(SetStorageCardNames({}));
    EXPECT_EQ(INVALID_HANDLE_VALUE, first(&data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    FreeLibrary(module);
}

} // namespace
