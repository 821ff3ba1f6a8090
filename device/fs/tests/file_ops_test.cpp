// Whole-file and folder operations: delete, copy, move, folders, attributes, free space.
#include "device/fs/file_api.h"

#include <fstream>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/device_settings.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/storage_cards.h"
#include "device/testing/device_folder_test.h"

namespace {

using FileOps = DeviceFolderTest;

// Covers operations that take paths instead of handles, and how they respond to files that are
// open, missing or already there. Put and Bytes work directly on the host, so contents are
// prepared and verified without the functions under test. Most failures are checked together with
// their last error, since callers tell the cases apart by it. The attribute and free-space tests
// also change device settings to see the results follow.
void Put(const char* relative, const std::string& bytes)
{
    std::ofstream(DeviceRootFolder() / relative, std::ios::binary) << bytes;
}

std::string Bytes(const char* relative)
{
    std::ifstream in(DeviceRootFolder() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FileOps, DeleteFailsWhileOpenAndForMissingFiles)
{
    Put("Temp/d.txt", "x");
    // This handle shares both reading and writing, yet the delete below is still refused: being
    // open at all is what counts.
    HANDLE file = CreateFileW(u"\\Temp\\d.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\D.TXT"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    CloseHandle(file);
    EXPECT_TRUE(DeleteFileW(u"\\Temp\\D.TXT"));
    EXPECT_FALSE(std::filesystem::exists(DeviceRootFolder() / "Temp" / "d.txt"));
    // A missing file in an existing folder and a missing folder give different errors; a folder
    // given as the file is denied.
    EXPECT_FALSE(DeleteFileW(u"\\Temp\\d.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(DeleteFileW(u"\\Nowhere\\d.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_FALSE(DeleteFileW(u"\\Temp"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST_F(FileOps, CopyKeepsBytesAndHonoursFailIfExists)
{
    // The explicit length of 6 is needed because the data begins with a zero byte, where a plain C
    // string would end. It also shows that copying does not stop at zeros.
    Put("Temp/a.bin", std::string("\0\1\2abc", 6));
    Put("Temp/b.bin", "other");
    // TRUE means fail if the target exists, so b.bin must keep its old bytes; with FALSE the same
    // copy replaces them.
    EXPECT_FALSE(CopyFileW(u"\\Temp\\a.bin", u"\\Temp\\b.bin", TRUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
    EXPECT_EQ("other", Bytes("Temp/b.bin"));
    EXPECT_TRUE(CopyFileW(u"\\Temp\\a.bin", u"\\Temp\\b.bin", FALSE));
    EXPECT_EQ(std::string("\0\1\2abc", 6), Bytes("Temp/b.bin"));
    EXPECT_TRUE(CopyFileW(u"\\temp\\A.BIN", u"\\My Documents\\c.bin", TRUE));
    EXPECT_EQ(std::string("\0\1\2abc", 6), Bytes("My Documents/c.bin"));
    EXPECT_FALSE(CopyFileW(u"\\Temp\\none", u"\\Temp\\x", FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    // Opening the target for writing first would empty the source, so a copy onto itself must fail
    // and leave all six bytes.
    EXPECT_FALSE(CopyFileW(u"\\Temp\\a.bin", u"\\Temp\\a.bin", FALSE));
    EXPECT_EQ(std::string("\0\1\2abc", 6), Bytes("Temp/a.bin"));
}

TEST_F(FileOps, MoveRenamesButNeverReplaces)
{
    Put("Temp/m.txt", "move me");
    Put("Temp/taken.txt", "taken");
    // The target differs from taken.txt only in case and must still count as existing.
    EXPECT_FALSE(MoveFileW(u"\\Temp\\m.txt", u"\\Temp\\TAKEN.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_TRUE(MoveFileW(u"\\Temp\\m.txt", u"\\My Documents\\moved.txt"));
    EXPECT_EQ("move me", Bytes("My Documents/moved.txt"));
    // Here the existing target is the source itself, so a change of case alone is allowed.
    EXPECT_TRUE(MoveFileW(u"\\My Documents\\moved.txt", u"\\My Documents\\Moved.TXT"));
    EXPECT_EQ("move me", Bytes("My Documents/Moved.TXT"));
    EXPECT_FALSE(MoveFileW(u"\\Temp\\gone.txt", u"\\Temp\\x.txt"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    // A folder with an open file inside cannot move.
    ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\Folder", nullptr));
    // The open file is below the folder, not the folder itself, so the move has to look at the
    // whole subtree.
    HANDLE file = CreateFileW(u"\\Temp\\Folder\\in.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_FALSE(MoveFileW(u"\\Temp\\Folder", u"\\Temp\\Folder2"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    CloseHandle(file);
    // The same move succeeds once the handle is closed, which shows that the open file was the
    // only obstacle.
    EXPECT_TRUE(MoveFileW(u"\\Temp\\Folder", u"\\Temp\\Folder2"));
}

TEST_F(FileOps, FoldersAreMadeAndRemovedWhenEmpty)
{
    EXPECT_TRUE(CreateDirectoryW(u"\\My Documents\\노트", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"\\My Documents\\노트", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // Only the last component is created; the missing parent A is not made along the way.
    EXPECT_FALSE(CreateDirectoryW(u"\\A\\B", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    // The file is put there on the host, so the emptiness check must look at the real folder.
    Put("My Documents/노트/x.txt", "x");
    EXPECT_FALSE(RemoveDirectoryW(u"\\My Documents\\노트"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
    EXPECT_TRUE(DeleteFileW(u"\\My Documents\\노트\\x.txt"));
    EXPECT_TRUE(RemoveDirectoryW(u"\\my documents\\노트"));
    // The root is refused with its own error, whatever it contains.
    EXPECT_FALSE(RemoveDirectoryW(u"\\"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST_F(FileOps, AttributesMarkFoldersFilesAndStorageCards)
{
    Put("Temp/f.txt", "f");
    // A plain folder for now: SD Card is not in the default card list, so the first table expects
    // no card mark on it.
    ASSERT_TRUE(CreateDirectoryW(u"\\SD Card", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card\\Sub", nullptr));
    struct Case { const char16_t* path; DWORD attributes; };
    // FILE_ATTRIBUTE_TEMPORARY together with the directory bit marks a card. It applies to the
    // card's own folder in either case or with a trailing separator, but not to Sub inside it.
    const Case defaults[] = {
        {u"\\", FILE_ATTRIBUTE_DIRECTORY},
        {u"\\Temp", FILE_ATTRIBUTE_DIRECTORY},
        {u"\\Temp\\F.TXT", FILE_ATTRIBUTE_ARCHIVE},
        {u"\\Storage Card", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY},
        {u"\\storage card\\", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY},
        {u"\\Storage Card\\Sub", FILE_ATTRIBUTE_DIRECTORY},
        {u"\\SD Card", FILE_ATTRIBUTE_DIRECTORY},
        {u"\\Temp\\none", INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : defaults) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - defaults));
        EXPECT_EQ(c.attributes, GetFileAttributesW(c.path));
    }
    // Listing the name is enough to turn the existing folder into a card; nothing is created or
    // moved.
    ASSERT_TRUE(SetStorageCardNames({u"Storage Card", u"SD Card"}));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, GetFileAttributesW(u"\\SD Card"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\Temp\\none"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(FileOps, FreeSpaceComesFromTheVolumeSettings)
{
    ULARGE_INTEGER free {}, total {}, totalFree {};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\Storage Card\\", &free, &total, &totalFree));
    // 134217728 is 128 MiB and 100663296 is 96 MiB, the card's figures before this test writes any
    // setting.
    EXPECT_EQ(134217728u, total.QuadPart);
    EXPECT_EQ(100663296u, free.QuadPart);
    // The root belongs to the object store, so it follows these settings and not the card's.
    ASSERT_TRUE(WriteDeviceSetting("object_store.total", "1000"));
    ASSERT_TRUE(WriteDeviceSetting("object_store.free", "250"));
    // The caller's free-space pointer may be null, and the other two values are still filled in.
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", nullptr, &total, &totalFree));
    EXPECT_EQ(1000u, total.QuadPart);
    EXPECT_EQ(250u, totalFree.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\Missing", &free, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
}

} // namespace
