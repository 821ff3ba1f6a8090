// Open files: creation dispositions, reading and writing, the file pointer and the file size.
#include "device/fs/file_api.h"

#include <fstream>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/last_error.h"
#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/testing/device_folder_test.h"
#include "device/testing/store_faults.h"

namespace {

using FileApi = DeviceFolderTest;

// Only access, share mode and disposition vary between the tests. A share of 0 refuses every other
// open of the file while the handle lives.
HANDLE Open(const char16_t* path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads through the host's own stream rather than the API under test, so a check sees what really
// reached the host file. A file that cannot be opened also gives an empty string.
std::string HostBytes(const char* relative)
{
    std::ifstream in(DeviceRootFolder() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FileApi, CreationDispositionsFollowThePlatform)
{
    std::ofstream(DeviceRootFolder() / "Temp" / "old.txt") << "old data";
    struct Case { const char16_t* path; DWORD disposition; bool opens; DWORD error; const char* after; };
    // The cases run in order on one folder, so each sees what the earlier ones left. OPEN_ALWAYS
    // and CREATE_ALWAYS succeed on a file that is there and still report ERROR_ALREADY_EXISTS,
    // which is how a caller tells an opened file from a new one.
    const Case cases[] = {
        {u"\\Temp\\old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old data"},
        {u"\\Temp\\old.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "old data"},
        {u"\\Temp\\old.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old data"},
        {u"\\Temp\\old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {u"\\Temp\\missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {u"\\Temp\\missing.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {u"\\Temp\\a.txt", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {u"\\Temp\\b.txt", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {u"\\Temp\\c.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {u"\\No Folder\\c.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {u"\\Temp", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Only the fourth case matches. It gets fresh contents so that CREATE_ALWAYS has something
        // to empty; the temporary stream is closed at the end of the statement, before the open.
        if (c.disposition == CREATE_ALWAYS && c.opens && c.error == ERROR_ALREADY_EXISTS)
            std::ofstream(DeviceRootFolder() / "Temp" / "old.txt") << "old data";
        // No case expects this value, so a case with ERROR_SUCCESS passes only if the open itself
        // resets the last error.
        SetLastError(12345);
        HANDLE file = Open(c.path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(c.error, GetLastError());
        ASSERT_EQ(c.opens, file != INVALID_HANDLE_VALUE);
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
    }
    // CREATE_ALWAYS was the last case to touch old.txt, so its eight bytes must be gone.
    EXPECT_EQ("", HostBytes("Temp/old.txt"));
}

TEST_F(FileApi, TruncateExistingEmptiesAndNeedsWriteAccess)
{
    std::ofstream(DeviceRootFolder() / "Temp" / "t.txt") << "12345";
    // Truncating changes the file, so read access alone is refused, and as a bad parameter rather
    // than as denied access.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(u"\\Temp\\t.txt", GENERIC_READ, 0, TRUNCATE_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    // The spelling differs in case from the file made above: names must match without regard to
    // case even where the host's file system tells them apart.
    HANDLE file = Open(u"\\temp\\T.TXT", GENERIC_WRITE, 0, TRUNCATE_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // The five bytes go at the open itself, before any write.
    EXPECT_EQ(0u, GetFileSize(file, nullptr));
    CloseHandle(file);
}

TEST_F(FileApi, ReadsWritesAndSeeks)
{
    HANDLE file = Open(u"\\My Documents\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(10u, written);
    // The write left the pointer at 10. From 4, the next read takes bytes 4 to 6 and leaves the
    // pointer at 7.
    EXPECT_EQ(4u, SetFilePointer(file, 4, nullptr, FILE_BEGIN));
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_EQ(std::string("456"), std::string(buffer, read));
    // 7 - 2 = 5, which also proves that the read moved the pointer by the bytes it returned.
    EXPECT_EQ(5u, SetFilePointer(file, -2, nullptr, FILE_CURRENT));
    // 10 - 2 = 8, so the next read asks for 16 bytes and gets the two that remain.
    EXPECT_EQ(8u, SetFilePointer(file, -2, nullptr, FILE_END));
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(2u, read);
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));   // at the end: success, 0 bytes
    EXPECT_EQ(0u, read);
    // 10 - 11 = -1 lies before the start of the file.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(file, -11, nullptr, FILE_END));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NEGATIVE_SEEK), GetLastError());
    // 7 is none of the three move methods, which are 0 to 2.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(file, 0, nullptr, 7));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(6u, SetFilePointer(file, 6, nullptr, FILE_BEGIN));
    // The file is cut at the current pointer, so the seek to 6 has to come first; "6789" is lost.
    ASSERT_TRUE(SetEndOfFile(file));
    // A nonzero start shows that the high half is written even when it is 0.
    DWORD high = 99;
    EXPECT_EQ(6u, GetFileSize(file, &high));
    EXPECT_EQ(0u, high);
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ("012345", HostBytes("My Documents/data.bin"));
}

TEST_F(FileApi, AccessRightsAreChecked)
{
    std::ofstream(DeviceRootFolder() / "Temp" / "r.txt") << "abc";
    HANDLE reader = Open(u"\\Temp\\r.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    // Cutting the file counts as writing, so a read handle is refused here too.
    EXPECT_FALSE(SetEndOfFile(reader));
    CloseHandle(reader);
    // Nothing was opened since the close, so the old handle value cannot have been given to
    // another file.
    EXPECT_FALSE(ReadFile(reader, &n, 1, &n, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(CloseHandle(reader));
}

TEST_F(FileApi, ShareModesHoldWithinOneProcess)
{
    HANDLE writer = Open(u"\\Temp\\s.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    // Sharing is judged both ways: the writer shares reading, which this open asks for, and this
    // open shares writing, which the writer already has. The other spelling must still meet the
    // same file's share record.
    HANDLE reader = Open(u"\\TEMP\\S.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    // A second writer is refused: the first one shares reading only.
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(u"\\Temp\\s.txt", GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_EXISTING));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    // CREATE_ALWAYS refused by the share mode leaves the data alone.
    DWORD n = 0;
    WriteFile(writer, "kept", 4, &n, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(u"\\Temp\\s.txt", GENERIC_WRITE, 0, CREATE_ALWAYS));
    // A size of 4 shows that the share check comes before the truncation.
    EXPECT_EQ(4u, GetFileSize(writer, nullptr));
    CloseHandle(reader);
    CloseHandle(writer);
    // With a share of 0 this succeeds only if both closes gave up their part in the sharing.
    HANDLE again = Open(u"\\Temp\\s.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, again);
    CloseHandle(again);
}

} // namespace

namespace {

// An open that cannot be recorded in the store fails whole: no handle and no new file.
TEST_F(FileApi, AStoreFailureRefusesTheOpenAndCreatesNothing)
{
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    // Armed right before the open, so that the failure falls inside it.
    store->SetFaultCountdown(1);
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(u"\\Temp\\new.txt", GENERIC_WRITE, 0, CREATE_NEW));
    EXPECT_EQ(static_cast<DWORD>(ERROR_GEN_FAILURE), GetLastError());
    store->SetFaultCountdown(0);
    EXPECT_FALSE(std::filesystem::exists(DeviceRootFolder() / "Temp" / "new.txt"));
    // CREATE_NEW would fail if the refused open had left a file behind, so this confirms the
    // clean-up through the API as well.
    HANDLE file = Open(u"\\Temp\\new.txt", GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

TEST_F(FileApi, OnAFullDiskASharedReadOpenStillWorksAndOtherOpensSayDiskFull)
{
    // The file must be written and closed before the limit applies, so that the opens below meet
    // neither missing data nor another holder.
    HANDLE file = Open(u"\\Temp\\kept.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(file, "kept", 4, &wrote, nullptr));
    CloseHandle(file);
    {
        // The block bounds the limit's life: the open for writing after it has to work again.
        FileSizeLimit full(0);
        HANDLE read = Open(u"\\Temp\\kept.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        ASSERT_NE(INVALID_HANDLE_VALUE, read) << GetLastError();
        char bytes[8] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(read, bytes, sizeof bytes, &got, nullptr));
        EXPECT_EQ("kept", std::string(bytes, got));
        CloseHandle(read);
        struct Case { DWORD access, share, disposition; };
        // The first two cases each differ from the open that worked in one point: the first does
        // not share writing, the second asks for write access. The third needs a new file.
        for (Case c : {Case{GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING},
                       Case{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING},
                       Case{GENERIC_WRITE, 0, CREATE_NEW}}) {
            // CREATE_NEW needs a name not yet in use, or it would fail with ERROR_FILE_EXISTS
            // instead.
            const char16_t* path = c.disposition == CREATE_NEW ? u"\\Temp\\new.txt" : u"\\Temp\\kept.txt";
            // Without this, ERROR_DISK_FULL left by the round before could pass for this round's
            // error.
            SetLastError(0);
            EXPECT_EQ(INVALID_HANDLE_VALUE, Open(path, c.access, c.share, c.disposition));
            EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError()) << c.access << " " << c.share;
        }
    }
    EXPECT_EQ("kept", HostBytes("Temp/kept.txt"));
    EXPECT_FALSE(std::filesystem::exists(DeviceRootFolder() / "Temp" / "new.txt"));
    file = Open(u"\\Temp\\kept.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
}

TEST_F(FileApi, DeviceFilesAndFoldersAreTheOwnersOnly)
{
    HANDLE file = Open(u"\\Temp\\private.txt", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    ASSERT_TRUE(CreateDirectoryW(u"\\Temp\\Folder", nullptr));
    using std::filesystem::perms;
    // Keeps only the group and other bits, so the result is none exactly when nobody but the owner
    // has a right; the owner's own bits are not checked.
    auto others = [](const std::filesystem::path& p) {
        return std::filesystem::status(p).permissions() & (perms::group_all | perms::others_all);
    };
    EXPECT_EQ(perms::none, others(DeviceRootFolder() / "Temp" / "private.txt"));
    EXPECT_EQ(perms::none, others(DeviceRootFolder() / "Temp" / "Folder"));
    // These paths start at the device folder, one level above the root that programs see, and so
    // take in the store and the logs.
    for (const char* part : {"root", "root/Windows", "run", "log", "store.db"})
        EXPECT_EQ(perms::none, others(DeviceFolder() / part)) << part;
}

} // namespace
