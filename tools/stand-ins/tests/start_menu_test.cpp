// The default Start menu of a new device: shortcuts to the stand-ins, each showing the icon of
// its program; a person's own shortcut of the same name is kept.
#include <sstream>

#include <gtest/gtest.h>

#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/sys/file_association.h"
#include "device/sys/shortcut_file.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/shell_icons.h"
#include "tools/stand-ins/device_programs.h"

namespace {

using StartMenu = DeviceFolderTest;

// Installs the programs on a fresh device and reads every shortcut back through the shell calls,
// comparing targets with their quotes included.
TEST_F(StartMenu, ShortcutsNameTheStandInsAndShowTheirIcons)
{
    std::ostringstream err;
    ASSERT_TRUE(InstallDevicePrograms(err)) << err.str();
    struct Case { const char16_t* shortcut; const char16_t* target; };
    const Case cases[] = {
        {u"\\Windows\\Start Menu\\Daylark.lnk", u"\"\\Windows\\Daylark.exe\""},
        {u"\\Windows\\Start Menu\\Chimewell.lnk", u"\"\\Windows\\Chimewell.exe\""},
        {u"\\Windows\\Start Menu\\Roamchart.lnk", u"\"\\Windows\\Roamchart.exe\""},
        {u"\\Windows\\Start Menu\\Programs\\File Explorer.lnk", u"\"\\Windows\\fexplore.exe\""},
        {u"\\Windows\\Start Menu\\Programs\\Settings.lnk", u"\"\\Windows\\ctlpnl.exe\""},
    };
    std::vector<int> indexes;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.target + 11, c.target + 16));
        WCHAR target[256] = {};
        ASSERT_TRUE(SHGetShortcutTarget(c.shortcut, target, 256));
        EXPECT_EQ(std::u16string(c.target), target);
        // Drops the quotes at both ends, since the icon call takes a bare path.
        std::u16string program(c.target + 1, c.target + std::char_traits<char16_t>::length(c.target) - 1);
        // Null arrays and a count of 0 request no icon handles, so there are none to destroy.
        EXPECT_EQ(1u, ExtractIconExW(program.c_str(), 0, nullptr, nullptr, 0));
        SHFILEINFOW info {};
        ASSERT_NE(0u, SHGetFileInfoW(c.shortcut, 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
        indexes.push_back(info.iIcon);
    }
    // unique removes only neighbouring duplicates, so the indexes are sorted first. It returns the
    // end only when all five differ; 3, 4, 4 would come back one short.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes.end(), std::unique(indexes.begin(), indexes.end()));   // an icon each
}

// A new device opens text files, pictures and folders in the file explorer stand-in.
TEST_F(StartMenu, DocumentsAndFoldersOpenInTheFileExplorer)
{
    std::ostringstream err;
    ASSERT_TRUE(InstallDevicePrograms(err)) << err.str();
    // A missing association reads as (none), so it fails the comparison with a clear message.
    for (const char16_t* name : {u".txt", u".jpg", u".png", u"Folder"})
        EXPECT_EQ(u"\"\\Windows\\fexplore.exe\" \"%1\"", AssociationCommand(name, u"").value_or(u"(none)"));
    EXPECT_FALSE(AssociationCommand(u".exe", u"").has_value());
}

TEST_F(StartMenu, KeepsAShortcutThatIsThere)
{
    // The shortcut has to exist before the install runs, and its folder before the shortcut.
    CreateDirectoryW(u"\\Windows\\Start Menu", nullptr);
    HANDLE file = CreateFileW(u"\\Windows\\Start Menu\\Daylark.lnk", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    // The number before the # is the length of the command: \my.exe has 7 characters. With the two
    // characters of the prefix that makes 9 bytes, without the terminator.
    WriteFile(file, "7#\\my.exe", 9, &written, nullptr);
    // The file was opened without sharing, so it must be closed before the install and the shell
    // look at it.
    CloseHandle(file);
    std::ostringstream err;
    ASSERT_TRUE(InstallDevicePrograms(err)) << err.str();
    WCHAR target[256] = {};
    ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Daylark.lnk", target, 256));
    // The install would have written the quoted Daylark path, so this target shows that the file
    // was left alone.
    EXPECT_EQ(std::u16string(u"\\my.exe"), target);
}

} // namespace
