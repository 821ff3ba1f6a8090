// Device paths: separators, case-insensitive components, and confinement to root/.
#include "device/fs/device_path.h"

#include <fstream>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/winerror.h"
#include "device/testing/device_folder_test.h"

namespace {

using DevicePath = DeviceFolderTest;

// Checks how device paths become host paths, using real files and folders under the fixture's
// device root. The cases cover case-insensitive lookup, names that do not exist, paths that try to
// climb out of the root, refused names and links, and the way back from host to device paths. Most
// compare the device spelling of the result, as it shows which host entry was picked.
TEST_F(DevicePath, ResolvesComponentsCaseInsensitivelyToHostSpelling)
{
    std::filesystem::create_directories(DeviceRootFolder() / "Program Files" / "Noonlit");
    std::ofstream(DeviceRootFolder() / "Program Files" / "Noonlit" / "VAro.dat") << "x";
    ResolvedPath path = ResolveDevicePath(u"\\PROGRAM FILES\\noonlit\\varo.DAT");
    ASSERT_TRUE(path.Ok());
    EXPECT_TRUE(path.exists);
    // The device path takes the spelling found on the host, while the key is lower-cased, so
    // different spellings of one file share a single key in the share table.
    EXPECT_EQ(u"\\Program Files\\Noonlit\\VAro.dat", path.device);
    EXPECT_EQ(DeviceRootFolder() / "Program Files" / "Noonlit" / "VAro.dat", path.host);
    EXPECT_EQ("\\program files\\noonlit\\varo.dat", path.Key());
}

// A name that is not on the host as written is looked for among all the folder's entries: folded
// ASCII, Latin-1, Cyrillic and full-width letters match, the first match in name order wins, and
// names of another length or with other letters never match.
TEST_F(DevicePath, MissingSpellingsFindTheFirstEntryThatFoldsAlike)
{
    const std::filesystem::path folder = DeviceRootFolder() / "Mixed";
    std::filesystem::create_directories(folder);
    // The near misses "Photo.JPGX" and "Phot0.JPG" differ by one extra letter and by a zero for an
    // o. The byte 0xFF is not valid UTF-8, so that name can be reached only through the
    // replacement character U+FFFD.
    for (const char* name : {"Photo.JPG", "photo.jpG", "ÉTÉ.bmp", "ДОМ.gif", "ＡＢ.txt", "Photo.JPGX", "Phot0.JPG",
                             "\xff.bin"})
        std::ofstream(folder / name) << "x";
    struct Case { const char16_t* path; const char16_t* device; };
    const Case cases[] = {
        {u"\\mixed\\PHOTO.jpg", u"\\Mixed\\Photo.JPG"},       // "Photo" sorts before "photo"
        {u"\\mixed\\été.BMP", u"\\Mixed\\ÉTÉ.bmp"},
        {u"\\mixed\\дом.GIF", u"\\Mixed\\ДОМ.gif"},
        {u"\\mixed\\ａｂ.TXT", u"\\Mixed\\ＡＢ.txt"},
        {u"\\mixed\\photo.jp", u"\\Mixed\\photo.jp"},         // missing: kept as written
        {u"\\mixed\\ete.bmp", u"\\Mixed\\ete.bmp"},
        {u"\\mixed\\\uFFFD.BIN", u"\\Mixed\\\uFFFD.bin"},     // a host name that is not UTF-8
    };
    for (const Case& c : cases) {
        ResolvedPath path = ResolveDevicePath(c.path);
        ASSERT_TRUE(path.Ok());
        EXPECT_EQ(c.device, path.device);
    }
}

TEST_F(DevicePath, KeepsMissingComponentsAsWritten)
{
    ResolvedPath path = ResolveDevicePath(u"/temp/New Folder/파일.txt");
    ASSERT_TRUE(path.Ok());
    EXPECT_FALSE(path.exists);
    // "New Folder" is missing, so the parent does not exist either; "\Temp\new.txt" below lacks
    // just its last name. This difference decides between ERROR_PATH_NOT_FOUND and
    // ERROR_FILE_NOT_FOUND in the file calls.
    EXPECT_FALSE(path.parentExists);
    EXPECT_EQ(u"\\Temp\\New Folder\\파일.txt", path.device);
    ResolvedPath direct = ResolveDevicePath(u"\\Temp\\new.txt");
    EXPECT_TRUE(direct.parentExists);
    EXPECT_FALSE(direct.exists);
}

TEST_F(DevicePath, NeverLeavesTheRoot)
{
    struct Case { const char16_t* path; const char16_t* device; };
    // A ".." at the root stays at the root. "\Windows\..\..\store.db" therefore names a store.db
    // inside the root, not the database one level above it in the device folder.
    const Case cases[] = {
        {u"\\..\\..\\etc\\passwd", u"\\etc\\passwd"},
        {u"\\Windows\\..\\..\\store.db", u"\\store.db"},
        {u"/etc/passwd", u"\\etc\\passwd"},
        {u"..", u"\\"},
        {u"\\", u"\\"},
        {u"\\.\\Temp\\.\\", u"\\Temp"},
        {u"Temp\\x", u"\\Temp\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)).c_str());
        ResolvedPath path = ResolveDevicePath(c.path);
        ASSERT_TRUE(path.Ok());
        EXPECT_EQ(c.device, path.device);
        // A first component of ".." would mean that the host path lies outside the root. The root
        // itself gives ".", which passes.
        auto relative = path.host.lexically_relative(DeviceRootFolder());
        EXPECT_TRUE(relative.empty() || *relative.begin() != "..");
    }
}

TEST_F(DevicePath, RefusesBadNamesAndLinks)
{
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), ResolveDevicePath(u"C:\\Windows").error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), ResolveDevicePath(u"\\a*b").error);
    // Wildcards are accepted in the last component when the caller asks for it, as a search does;
    // the next case shows that one in a folder name is still an error.
    EXPECT_TRUE(ResolveDevicePath(u"\\Temp\\*.txt", Wildcards::AllowInLast).Ok());
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), ResolveDevicePath(u"\\a*\\b", Wildcards::AllowInLast).error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), ResolveDevicePath(u"").error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE),
              ResolveDevicePath(u"\\" + std::u16string(300, u'a')).error);
    // The link target exists on the host, so the refusal comes from the link itself and not from a
    // missing file.
    std::filesystem::create_directory_symlink("/etc", DeviceRootFolder() / "outside");
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), ResolveDevicePath(u"\\outside\\passwd").error);
}

TEST_F(DevicePath, HostPathsMapBackToDevicePaths)
{
    EXPECT_EQ(u"\\Windows\\x.dll", HostToDevicePath(DeviceRootFolder() / "Windows" / "x.dll"));
    EXPECT_EQ(u"\\", HostToDevicePath(DeviceRootFolder()));
    // store.db lies in the device folder but outside its root, so it has no device path and the
    // result is empty. The root itself maps to a single backslash.
    EXPECT_EQ(u"", HostToDevicePath(DeviceFolder() / "store.db"));
}

} // namespace
