// Shortcut files and the shell's file icons: targets, icon parts, module icons by index and id,
// the shell's own icons, the system image lists.
#include "device/ui/shell_icons.h"

#include <fstream>

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/sys/program_image.h"
#include "device/sys/shortcut_file.h"
#include "device/testing/device_folder_test.h"

namespace {

// Checks how shortcut text is split, how shortcut files are read, and which icon the shell gives
// for a program, shortcut, folder or document. The tests write small files to the device and ask
// for an icon or a target. Icons are compared by colour: ColourOf draws one on a white square and
// reads a single pixel, which is then matched with these constants. White therefore means a
// transparent spot, and CLR_INVALID that there was no icon to draw.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kFolderYellow = RGB(0xF8, 0xD0, 0x48);
constexpr COLORREF kProgramGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kDocumentGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ShellIcons : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The real icon program is made reachable under a device path, so the tests can read its
        // icons as those of an installed program.
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\IconProgram.exe", ICON_PROGRAM));
        CreateDirectoryW(u"\\My Documents", nullptr);   // a new device may have it already
    }

    // Writes BYTES as the device file PATH.
    void WriteDeviceFile(const char16_t* path, const std::string& bytes)
    {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A failed ASSERT here leaves only this helper, not the test that called it; the test goes
        // on and fails at its own checks.
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        // The length comes from the string object, so the zero bytes of a UTF-16 file are written
        // too.
        ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }

    // The colour at (X, Y) of ICON drawn on white, and its size.
    static COLORREF ColourOf(HICON icon, int x, int y, int* size = nullptr)
    {
        ICONINFO info {};
        if (!GetIconInfo(icon, &info))
            return CLR_INVALID;
        BITMAP bm {};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        if (size)
            *size = bm.bmWidth;
        // GetIconInfo hands out new bitmaps that belong to the caller, so both are deleted here
        // once the width is read.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 32);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all {0, 0, 32, 32};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size, so a small icon
        // covers only the top left 16 by 16 of the square.
        DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
        COLORREF colour = GetPixel(dc, x, y);
        // The bitmap has to be out of the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return colour;
    }

    // The centre colour of the small icon SHGetFileInfoW gives for PATH.
    static COLORREF FileIconColour(const char16_t* path)
    {
        SHFILEINFOW info {};
        if (!SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
            return CLR_INVALID;
        // The point (8, 8) is the middle of a 16 by 16 icon. The icon belongs to the caller and is
        // destroyed after the reading.
        COLORREF colour = ColourOf(info.hIcon, 8, 8);
        DestroyIcon(info.hIcon);
        return colour;
    }
};

TEST(ShortcutText, ParsesCommandAndIconPart)
{
    struct Case { const char16_t* text; const char16_t* command; const char16_t* iconFile; int index; };
    // The number before the # is not held against the text: "5#" stands before 18 units, and the
    // last case has no number. The part after ? is the icon file, with an index after the comma,
    // or 0 without one. Blanks around the command go, while those inside it stay.
    const Case cases[] = {
        {u"22#\"\\Windows\\Foo.EXE\" -s", u"\"\\Windows\\Foo.EXE\" -s", u"", 0},
        {u"99#\\Windows\\a.exe?\\windows\\a.dll,3\r\n", u"\\Windows\\a.exe", u"\\windows\\a.dll", 3},
        {u"5#\\x.exe?\\y.exe,-101", u"\\x.exe", u"\\y.exe", -101},
        {u"1#\\x.exe?\\y.exe", u"\\x.exe", u"\\y.exe", 0},
        {u"#  \\a b\\c.exe  ", u"\\a b\\c.exe", u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.command, c.command + 3));
        std::optional<ShortcutParts> parts = ParseShortcut(c.text);
        ASSERT_TRUE(parts);
        EXPECT_EQ(std::u16string(c.command), parts->command);
        EXPECT_EQ(std::u16string(c.iconFile), parts->iconFile);
        EXPECT_EQ(c.index, parts->iconIndex);
    }
    // Without a #, or with only blanks after it, there is no shortcut and no parts come back.
    EXPECT_FALSE(ParseShortcut(u"\\Windows\\no-hash.exe"));
    EXPECT_FALSE(ParseShortcut(u"12#   "));
    EXPECT_FALSE(ParseShortcut(u""));
}

TEST_F(ShellIcons, ShortcutTargetReadsCodePageAndUnicodeFiles)
{
    WriteDeviceFile(u"\\My Documents\\a.lnk", "18#\"\\Windows\\\xB4\xDE.exe\" -x");   // 달 in code page 949
    // The length is given because the text holds zeros: a 2-byte mark and 8 characters of 2 bytes
    // make 18. The literal is split after \xFE so that the 9 is not read as part of the escape.
    WriteDeviceFile(u"\\My Documents\\u.lnk", std::string("\xFF\xFE" "9\0#\0\\\0b\0.\0e\0x\0e\0", 18));
    WriteDeviceFile(u"\\My Documents\\bad.lnk", "no shortcut here");
    WCHAR target[256] = {};
    ASSERT_TRUE(SHGetShortcutTarget(u"\\My Documents\\a.lnk", target, 256));
    EXPECT_EQ(std::u16string(u"\"\\Windows\\달.exe\" -x"), target);
    ASSERT_TRUE(SHGetShortcutTarget(u"\\My Documents\\u.lnk", target, 256));
    EXPECT_EQ(std::u16string(u"\\b.exe"), target);

    // Five units hold four characters and the terminator. The call fails but still leaves the cut
    // text in the buffer.
    WCHAR small[5] = {};
    // Cleared first, so the error checked below must come from the call.
    SetLastError(0);
    EXPECT_FALSE(SHGetShortcutTarget(u"\\My Documents\\a.lnk", small, 5));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(std::u16string(u"\"\\Wi"), small);
    EXPECT_FALSE(SHGetShortcutTarget(u"\\My Documents\\bad.lnk", target, 256));
    EXPECT_EQ(ERROR_BAD_FORMAT, GetLastError());
    // The buffer still held \b.exe from the call before, so this shows that a bad file empties it.
    EXPECT_EQ(0, target[0]);
    EXPECT_FALSE(SHGetShortcutTarget(u"\\My Documents\\none.lnk", target, 256));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(SHGetShortcutTarget(u"\\My Documents\\a.lnk", nullptr, 256));
    EXPECT_FALSE(SHGetShortcutTarget(u"\\My Documents\\a.lnk", target, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

TEST_F(ShellIcons, ExtractIconExFindsTheModuleIconsByIndexAndId)
{
    // With no arrays and a count of 0 the call returns how many icons the file has.
    EXPECT_EQ(2u, ExtractIconExW(u"\\Windows\\IconProgram.exe", 0, nullptr, nullptr, 0));
    struct Case { int index; COLORREF colour; };
    // Numbers from 0 up are positions and negative ones are ids: -7 asks for id 7, which is the
    // same blue icon as position 1.
    for (const Case& c : {Case {0, kRed}, Case {1, kBlue}, Case {-7, kBlue}}) {
        SCOPED_TRACE(c.index);
        HICON large = nullptr, small = nullptr;
        ASSERT_EQ(1u, ExtractIconExW(u"\\windows\\iconprogram.exe", c.index, &large, &small, 1));
        int largeSize = 0, smallSize = 0;
        // Both readings are at the same relative point, as 20 of 32 equals 10 of 16.
        EXPECT_EQ(c.colour, ColourOf(large, 20, 20, &largeSize));
        EXPECT_EQ(c.colour, ColourOf(small, 10, 10, &smallSize));
        EXPECT_EQ(32, largeSize);
        EXPECT_EQ(16, smallSize);
        DestroyIcon(large);
        DestroyIcon(small);
    }
    HICON small = nullptr;
    // The lambda lets the icon be destroyed after its pixel is read and before the comparison.
    EXPECT_EQ(kWhite, [&] {                    // the red icon's transparent corner
        ExtractIconExW(u"\\Windows\\IconProgram.exe", 0, nullptr, &small, 1);
        COLORREF c = ColourOf(small, 1, 1);
        DestroyIcon(small);
        return c;
    }());
    HICON none = nullptr;
    // Positions end at 1 and there is no id 8, so both calls find nothing and leave the handle
    // null.
    EXPECT_EQ(0u, ExtractIconExW(u"\\Windows\\IconProgram.exe", 2, &none, nullptr, 1));
    EXPECT_EQ(0u, ExtractIconExW(u"\\Windows\\IconProgram.exe", -8, &none, nullptr, 1));
    EXPECT_EQ(0u, ExtractIconExW(u"\\Windows\\Missing.exe", 0, &none, nullptr, 1));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(0u, ExtractIconExW(nullptr, 0, &none, nullptr, 1));
}

TEST_F(ShellIcons, FileInfoShowsTheIconEachKindOfFileHas)
{
    WriteDeviceFile(u"\\My Documents\\prog.lnk", "27#\"\\Windows\\IconProgram.exe\" -a");
    WriteDeviceFile(u"\\My Documents\\iconpart.lnk", "9#\\x.exe?\\Windows\\IconProgram.exe,-7");
    WriteDeviceFile(u"\\My Documents\\gone.lnk", "12#\\gone\\x.exe");
    WriteDeviceFile(u"\\My Documents\\note.txt", "text");
    WriteDeviceFile(u"\\My Documents\\plain.exe", "not a program");
    struct Case { const char16_t* path; COLORREF colour; };
    // A shortcut shows its target's icon unless it has an icon part, which wins even though \x.exe
    // was not created. A missing target and an .exe that is not a program both get the shell's own
    // program icon.
    const Case cases[] = {
        {u"\\Windows\\IconProgram.exe", kRed},
        {u"\\My Documents\\prog.lnk", kRed},
        {u"\\My Documents\\iconpart.lnk", kBlue},
        {u"\\My Documents\\gone.lnk", kProgramGrey},
        {u"\\My Documents", kFolderYellow},
        {u"\\My Documents\\note.txt", kDocumentGrey},
        {u"\\My Documents\\plain.exe", kProgramGrey},
    };
    for (const Case& c : cases) {
        // Nine units after the leading backslash make the label, so a path in the table needs at
        // least ten; the shortest, \My Documents, has 13.
        SCOPED_TRACE(testing::Message() << std::string(c.path + 1, c.path + 10));
        EXPECT_EQ(c.colour, FileIconColour(c.path));
    }
    SHFILEINFOW info {};
    SetLastError(0);
    EXPECT_EQ(0u, SHGetFileInfoW(u"\\My Documents\\missing.txt", 0, &info, sizeof info, SHGFI_ICON));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    // A record one byte short is refused.
    EXPECT_EQ(0u, SHGetFileInfoW(u"\\My Documents\\note.txt", 0, &info, sizeof info - 1, SHGFI_ICON));
    ASSERT_NE(0u, SHGetFileInfoW(u"\\My Documents\\note.txt", 0, &info, sizeof info,
                                 SHGFI_DISPLAYNAME | SHGFI_TYPENAME));
    EXPECT_EQ(std::u16string(u"note.txt"), info.szDisplayName);
    EXPECT_EQ(std::u16string(u"TXT File"), info.szTypeName);
}

TEST_F(ShellIcons, SystemImageListKeepsOneIndexPerIcon)
{
    WriteDeviceFile(u"\\My Documents\\prog.lnk", "27#\"\\Windows\\IconProgram.exe\"");
    WriteDeviceFile(u"\\My Documents\\a.txt", "a");
    WriteDeviceFile(u"\\My Documents\\b.txt", "b");
    SHFILEINFOW program {}, shortcut {}, a {}, b {};
    // With SHGFI_SYSICONINDEX the return value is the image list itself and iIcon the place in it.
    // The lists belong to the system, so the test does not destroy them.
    auto small = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(u"\\Windows\\IconProgram.exe", 0, &program,
                                                             sizeof program, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(nullptr, small);
    auto large = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(u"\\My Documents\\prog.lnk", 0, &shortcut, sizeof shortcut, SHGFI_SYSICONINDEX));
    ASSERT_NE(nullptr, large);
    EXPECT_NE(small, large);
    SHGetFileInfoW(u"\\My Documents\\a.txt", 0, &a, sizeof a, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    SHGetFileInfoW(u"\\My Documents\\b.txt", 0, &b, sizeof b, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    // One index comes from the small list and the other from the large one, so this also shows
    // that an icon has the same place in both.
    EXPECT_EQ(program.iIcon, shortcut.iIcon);      // the shortcut shows its target's icon
    EXPECT_EQ(a.iIcon, b.iIcon);                   // one document icon for both
    EXPECT_NE(program.iIcon, a.iIcon);
    // Equal counts go with that: an icon added to one list must be added to the other, or the
    // shared index would drift.
    EXPECT_EQ(ImageList_GetImageCount(small), ImageList_GetImageCount(large));
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(large, &cx, &cy));
    EXPECT_EQ(32, cx);
    ASSERT_TRUE(ImageList_GetIconSize(small, &cx, &cy));
    EXPECT_EQ(16, cx);
}

} // namespace
