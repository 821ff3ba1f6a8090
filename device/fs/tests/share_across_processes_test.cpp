// Share modes between two real processes of one device.
#include "device/fs/file_api.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/testing/child_process.h"
#include "device/testing/device_folder_test.h"

namespace {

using ShareAcrossProcesses = DeviceFolderTest;

// Plays this process against the fs_peer helper, both using one file, to show that share modes
// hold across process borders. The helper's printed lines synchronise the two: a test waits for
// "opened" or "closed" before it acts, so results do not depend on timing. OPEN_ALWAYS lets
// whichever side comes first create the file.
HANDLE Open(DWORD access, DWORD share)
{
    return CreateFileW(u"\\My Documents\\shared.txt", access, share, nullptr, OPEN_ALWAYS, 0, nullptr);
}

TEST_F(ShareAcrossProcesses, ExclusiveOpenInOneRefusesTheOtherUntilClosed)
{
    ChildProcess peer({NOONLIT_FS_PEER, "hold", "\\My Documents\\shared.txt", "rw", "-"});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ("opened", peer.ReadLine().value_or("no answer"));
    // This side shares everything, so the refusal comes from the peer, which shares nothing.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_FALSE(DeleteFileW(u"\\My Documents\\shared.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    // The end of its input is what makes the holding peer leave its read loop and close the file.
    peer.CloseInput();
    ASSERT_EQ("closed", peer.ReadLine().value_or("no answer"));
    ASSERT_EQ(0, peer.Wait().value_or(-1));
    HANDLE file = Open(GENERIC_READ, 0);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

TEST_F(ShareAcrossProcesses, ReadSharingOpensCoexist)
{
    HANDLE mine = Open(GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(INVALID_HANDLE_VALUE, mine);
    ChildProcess reader({NOONLIT_FS_PEER, "open", "\\MY DOCUMENTS\\Shared.txt", "r", "r"});
    EXPECT_EQ("opened", reader.ReadLine().value_or("no answer"));
    ChildProcess writer({NOONLIT_FS_PEER, "open", "\\My Documents\\shared.txt", "w", "rw"});
    // 32 is ERROR_SHARING_VIOLATION. The writer shares both modes, but the handle held here shares
    // only reading.
    EXPECT_EQ("error 32", writer.ReadLine().value_or("no answer"));
    EXPECT_EQ(0, reader.Wait().value_or(-1));
    EXPECT_EQ(1, writer.Wait().value_or(-1));
    CloseHandle(mine);
}

TEST_F(ShareAcrossProcesses, OpensOfAProcessThatDiedAreForgotten)
{
    {
        ChildProcess peer({NOONLIT_FS_PEER, "hold", "\\My Documents\\shared.txt", "rw", "-"});
        ASSERT_EQ("opened", peer.ReadLine().value_or("no answer"));
    }   // killed while holding the file
    // The killed peer never deleted its row, and that row would conflict with this open. It
    // succeeds because starting a ShareTransaction first drops rows whose process is gone.
    HANDLE file = Open(GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

} // namespace
