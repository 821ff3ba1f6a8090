// The shortcut page's rules: program list files, shortcut targets and icon parts, the icon row,
// and where adding and moving put a shortcut; the pickers' paths; the owner record's text.
#include <gtest/gtest.h>

#include "settings/tunewell/owner_record.h"
#include "settings/tunewell/picker_rules.h"
#include "settings/tunewell/shortcut_rules.h"

namespace {

// Runs the rule functions on small tables of input, with no window, file or registry behind them.
// Shortcuts starts from the default section and sets just the icon size, the row flag and the
// count, since the geometry and index rules read nothing else; the slots keep their default
// contents even when the count says seven. Each IconRow is built once and passed on to the
// position and hit tests. The owner tests build raw record bytes with Record and compare the
// joined text.
EnvShortcuts Shortcuts(bool small, bool twoRows, int count)
{
    EnvShortcuts s = DefaultShortcuts();
    s.bSmallIcons = small;
    s.bTwoRows = twoRows;
    s.nCount = count;
    return s;
}

TEST(ShortcutRules, ProgramListTakesShortcutsAndProgramsWithANameBeforeTheExtension)
{
    for (const char16_t* name : {u"Notes.lnk", u"a.EXE", u"Calc.Exe"})
        EXPECT_TRUE(IsProgramListFile(name));
    // The bare extensions fail because something must stand before them. "lnk" is shorter than the
    // extension, and the last four characters of "a.lnkx" are "lnkx".
    for (const char16_t* name : {u".lnk", u".exe", u"readme.txt", u"lnk", u"a.lnkx"})
        EXPECT_FALSE(IsProgramListFile(name));
}

TEST(ShortcutRules, TargetIsCutAfterTheFirstExeWithQuotesLeftOut)
{
    struct Case { const char16_t* target; bool listed; const char16_t* path; const char16_t* args; };
    // In the third row the blank after the closing quote starts the arguments, so the next quote
    // ends them and only the blank is left. In the fourth, '?' ends them before the icon part. In
    // the fifth, both quotes come before any argument text and are skipped, which leaves "-q"
    // without a blank.
    const Case cases[] = {
        {u"\"\\Windows\\Foo.EXE\" -s", true, u"\\windows\\foo.exe", u" -s"},
        {u"\\Windows\\pword.exe", true, u"\\windows\\pword.exe", u""},
        {u"\"\\Program Files\\A.exe\" \"my file.txt\" more", true, u"\\program files\\a.exe", u" "},
        {u"\\Windows\\b.exe -x?\\windows\\b.dll,2", true, u"\\windows\\b.exe", u" -x"},
        {u"\\Windows\\c.exe\"\"-q", true, u"\\windows\\c.exe", u"-q"},
        {u"\\My Documents\\note.pwi", false, u"", u""},
        {u"", false, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.target)));
        const std::optional<ShortcutTarget> t = ShortcutTargetOf(c.target);
        // Fatal on a mismatch, and rows without a target stop at the next test, so an empty
        // optional is never dereferenced.
        ASSERT_EQ(c.listed, t.has_value());
        if (!t)
            continue;
        EXPECT_EQ(c.path, t->path);
        EXPECT_EQ(c.args, t->args);
    }
}

TEST(ShortcutRules, IconPartFollowsTheQuestionMark)
{
    struct Case { const char16_t* text; const char16_t* file; int index; };
    // Text before '?' is ignored, number and quotes included. Without a comma the index stays 0.
    // In the last row the line break follows the digits, so it ends the number and never reaches
    // the file name.
    const Case cases[] = {
        {u"46#\"\\Windows\\a.exe\"?\\windows\\a.dll,3", u"\\windows\\a.dll", 3},
        {u"20#\\Windows\\a.exe?\\windows\\b.exe", u"\\windows\\b.exe", 0},
        {u"20#\\Windows\\a.exe", u"", 0},
        {u"20#x.exe?c.dll,12\r\n", u"c.dll", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        const ShortcutIcon icon = ShortcutIconOf(c.text);
        EXPECT_EQ(c.file, icon.file);
        EXPECT_EQ(c.index, icon.index);
    }
}

TEST(ShortcutRules, IconRowPlacesLargeAndSmallIcons)
{
    // The two-row flag is set on purpose: large icons must ignore it. At width 240 the pitch is 40
    // for large icons and 24 for small ones.
    const IconRow large = IconRowOf(Shortcuts(false, true, 7), 240);
    EXPECT_EQ(6, large.slots);           // seven stored, six drawn
    EXPECT_EQ(38, large.boxHeight);
    EXPECT_EQ(4, IconPosition(large, 0).x);   // (40 - 32) / 2
    // 4 + 5 * 40.
    EXPECT_EQ(204, IconPosition(large, 5).x);
    const IconRow two = IconRowOf(Shortcuts(true, true, 20), 240);
    EXPECT_EQ(20, two.slots);
    EXPECT_EQ(39, two.boxHeight);
    // Index 10 wraps to column 0 of the second row, so it has the x of icon 0: (24 - 16) / 2.
    EXPECT_EQ(4, IconPosition(two, 10).x);
    EXPECT_EQ(21, IconPosition(two, 10).y);
    // The last column of the first row: 4 + 9 * 24.
    EXPECT_EQ(220, IconPosition(two, 9).x);
    EXPECT_EQ(3, IconPosition(two, 9).y);
    const IconRow one = IconRowOf(Shortcuts(true, false, 20), 240);
    EXPECT_EQ(10, one.slots);
    EXPECT_EQ(21, one.boxHeight);
    // Edges are inside; icons beyond the drawn ones are never hit.
    EXPECT_EQ(1, IconAt(large, 7, {44, 3}));
    // Large icon 1 covers x 44 to 76 and y 3 to 35, so this is its far corner and x 77 in the next
    // check is just outside.
    EXPECT_EQ(1, IconAt(large, 7, {76, 35}));
    EXPECT_EQ(-1, IconAt(large, 7, {77, 10}));
    // The point lies in the square of icon 1, but only one shortcut is stored.
    EXPECT_EQ(-1, IconAt(large, 1, {50, 10}));
    // With two rows this point would hit icon 10. One row has ten slots, so the stored count of 20
    // does not help.
    EXPECT_EQ(-1, IconAt(one, 20, {5, 25}));
}

TEST(ShortcutRules, AddAppendsOrReplacesTheLastDrawnPosition)
{
    struct Case { bool small; int count, selected; AddPlace place; };
    // An index equal to the count appends and a lower one replaces. With 19 small icons, place 19
    // is the free end; with 20 it is the last icon, so adding without a selection cannot make the
    // list longer.
    const Case cases[] = {
        {false, 6, -1, {5, true}},    // six large icons, none selected: the sixth is replaced
        {false, 5, -1, {5, false}},
        {true, 20, -1, {19, true}},   // never more than twenty
        {true, 19, -1, {19, false}},
        {false, 3, 1, {1, true}},     // the selection is replaced
        {false, 0, -1, {0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.small << ' ' << c.count << ' ' << c.selected);
        const AddPlace place = AddPlaceOf(Shortcuts(c.small, false, c.count), c.selected);
        EXPECT_EQ(c.place.index, place.index);
        EXPECT_EQ(c.place.replaces, place.replaces);
    }
}

TEST(ShortcutRules, MovesKeepLargeIconsWithinTheFirstSix)
{
    const EnvShortcuts large = Shortcuts(false, false, 7);
    EXPECT_EQ(std::nullopt, MovedShortcutIndex(large, 5, +1));   // the sixth stays
    EXPECT_EQ(5, MovedShortcutIndex(large, 4, +1));
    EXPECT_EQ(std::nullopt, MovedShortcutIndex(large, 0, -1));
    EXPECT_EQ(3, MovedShortcutIndex(large, 4, -1));
    EXPECT_EQ(std::nullopt, MovedShortcutIndex(large, -1, +1));
    // The same count with small icons: the limit of six is gone and only the end of the list stops
    // the move, at index 6.
    const EnvShortcuts small = Shortcuts(true, false, 7);
    EXPECT_EQ(6, MovedShortcutIndex(small, 5, +1));
    EXPECT_EQ(std::nullopt, MovedShortcutIndex(small, 6, +1));
}

TEST(PickerRules, FilesByKindAndPathsFromTheRoot)
{
    EXPECT_TRUE(IsPickerFile(PickerKind::Picture, u"Photo.JPG"));
    EXPECT_TRUE(IsPickerFile(PickerKind::Picture, u"a.gif"));
    EXPECT_TRUE(IsPickerFile(PickerKind::Picture, u"b.Bmp"));
    EXPECT_FALSE(IsPickerFile(PickerKind::Picture, u"c.jpeg"));
    EXPECT_FALSE(IsPickerFile(PickerKind::Picture, u"d.exe"));
    EXPECT_TRUE(IsPickerFile(PickerKind::Program, u"d.EXE"));
    EXPECT_FALSE(IsPickerFile(PickerKind::Program, u".exe"));

    // The second argument lists the parent folders from the nearest up to the root, and is empty
    // for the root itself.
    const std::u16string root[] = {u"\\"};
    EXPECT_EQ(u"\\", PickerItemPath(u"\\", {}));
    EXPECT_EQ(u"\\My Documents", PickerItemPath(u"My Documents", root));
    const std::u16string photo[] = {u"My Documents", u"\\"};
    EXPECT_EQ(u"\\My Documents\\Photo.JPG", PickerItemPath(u"Photo.JPG", photo));
    // The root already ends in a backslash, so none is added before the pattern; other folders
    // need one.
    EXPECT_EQ(u"\\*.*", FolderPattern(u"\\"));
    EXPECT_EQ(u"\\My Documents\\*.*", FolderPattern(u"\\My Documents"));
}

// Builds a zero-filled record of SIZE bytes and writes each text at its byte offset, low byte
// first. A character is written only if both of its bytes fit, so a small SIZE imitates a record
// cut short. No terminator is written; the zero fill serves as one wherever room is left.
std::vector<uint8_t> Record(std::initializer_list<std::pair<size_t, std::u16string>> fields, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    for (const auto& [offset, text] : fields)
        for (size_t i = 0; i < text.size() && offset + 2 * i + 1 < size; ++i) {
            bytes[offset + 2 * i] = uint8_t(text[i]);
            bytes[offset + 2 * i + 1] = uint8_t(text[i] >> 8);
        }
    return bytes;
}

TEST(OwnerRecord, NonEmptyFieldsJoinedByLineBreaks)
{
    EXPECT_EQ(u"홍길동", OwnerTextOfRecord(Record({{0, u"홍길동"}}, 768)));   // a name only: no CR LF
    EXPECT_EQ(u"홍길동\r\n010-1234-5678\r\nhong@example.kr",
              OwnerTextOfRecord(Record({{0, u"홍길동"}, {516, u"010-1234-5678"}, {566, u"hong@example.kr"}}, 768)));
    EXPECT_EQ(u"", OwnerTextOfRecord({}));
    // A field that fills its slot stops at the next field; a record cut short ends the last one.
    const std::u16string long36(36, u'가');   // fills its slot: no terminator
    // 36 characters take 72 bytes, exactly up to the field at offset 72. Without a stop at the
    // slot's end, the two texts would run together with no line break.
    EXPECT_EQ(std::u16string(36, u'가') + u"\r\n회사", OwnerTextOfRecord(Record({{0, long36}, {72, u"회사"}}, 768)));
    // From offset 566 a record of 571 bytes has room for two whole characters; the odd byte left
    // over must not become a third.
    EXPECT_EQ(u"ab", OwnerTextOfRecord(Record({{566, u"abcdef"}}, 571)));
}

} // namespace
