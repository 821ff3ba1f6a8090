// Reading package descriptions: the Noonlit package, and refusals with their line and reason.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "device/reg/registry.h"
#include "tools/device-install/package_description.h"

namespace {

// Checks the description parser from both sides: that good text yields the expected package, and
// that bad text yields no package but an error that points at the cause. Two tests read the real
// Noonlit description from the path in NOONLIT_PACKAGE, so editing that description can break
// them; the others build small descriptions in place. StringData and Find help to look into the
// parsed registry values, with StringData keeping the terminator so that the tests can see it is
// stored.
std::u16string StringData(const PackageValue& value)
{
    return std::u16string(reinterpret_cast<const char16_t*>(value.data.data()), value.data.size() / 2);
}

// Matches by value name alone and returns the first hit, whatever its key. The pointer leads into
// the package, so the parse result must stay alive while it is used.
const PackageValue* Find(const PackageDescription& package, const std::u16string& name)
{
    for (const PackageValue& value : package.values)
        if (value.name == name)
            return &value;
    return nullptr;
}

TEST(PackageDescription, NoonlitPackageRegistersTheTodayItemAndTheProgramPaths)
{
    std::ifstream in(NOONLIT_PACKAGE);
    std::stringstream text;
    text << in.rdbuf();
    PackageParse parse = ParsePackageDescription(text.str());
    // Stops the test here on a refusal, since the next line dereferences the optional. A
    // description file that cannot be opened gives empty text and ends up here as well.
    ASSERT_TRUE(parse.package) << parse.error;
    const PackageDescription& p = *parse.package;
    EXPECT_EQ(u"Noonlit", p.name);
    EXPECT_EQ(u"\\Program Files\\Noonlit", p.installDir);
    EXPECT_EQ("lib/libnoonsetup.so", p.setup);
    ASSERT_EQ(4u, p.files.size());
    EXPECT_EQ(u"\\Program Files\\Noonlit\\Noonview.dll", p.files[0].device);

    const PackageValue* dll = Find(p, u"DLL");
    ASSERT_NE(nullptr, dll);
    EXPECT_EQ("HKLM", dll->root);
    EXPECT_EQ(u"Software\\Microsoft\\Today\\Items\\Noonlit", dll->key);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), dll->type);
    // The length is given because the string would otherwise end at the embedded zero: the path
    // has 35 characters and the terminator makes 36, so the stored data is 72 bytes.
    EXPECT_EQ(std::u16string(u"\\Program Files\\Noonlit\\Noonview.dll\0", 36), StringData(*dll));
    const PackageValue* type = Find(p, u"Type");
    ASSERT_NE(nullptr, type);
    // A dword is stored with its lowest byte first, so 4 becomes 04 00 00 00.
    EXPECT_EQ((std::vector<uint8_t> {4, 0, 0, 0}), type->data);
    for (const char16_t* name : {u"TUNE", u"WUDT"}) {
        const PackageValue* path = Find(p, name);
        ASSERT_NE(nullptr, path);
        EXPECT_EQ("HKCU", path->root);
        EXPECT_EQ(u"Software\\Varnow\\Noonlit\\Path", path->key);
    }
    // Find cannot return null here, because the loop above has already asserted both names.
    EXPECT_EQ(std::u16string(u"\\Program Files\\Noonlit\\Tunewell.exe\0", 36), StringData(*Find(p, u"TUNE")));
    EXPECT_EQ(std::u16string(u"\\Program Files\\Noonlit\\Skyfetch.exe\0", 36), StringData(*Find(p, u"WUDT")));
}

// Each host file of the package is the output of a build target, by the target's real name.
TEST(PackageDescription, NoonlitPackageNamesTheBuiltFilesOfTheTargetsThatExist)
{
    std::ifstream in(NOONLIT_PACKAGE);
    std::stringstream text;
    text << in.rdbuf();
    PackageParse parse = ParsePackageDescription(text.str());
    ASSERT_TRUE(parse.package) << parse.error;
    // Only the file entries are collected; the setup library is held in a separate field and is
    // not part of this comparison.
    std::vector<std::string> hostFiles;
    for (const PackageFile& file : parse.package->files)
        hostFiles.push_back(file.host);
    std::string built = NOONLIT_PACKAGE_TARGET_FILES;    // "|"-separated, relative to the build
    size_t start = 0;
    while (start < built.size()) {
        // For the last name find returns npos and min turns that into the length. With "a|bc" the
        // first pass takes "a" and sets start to 2; the second takes "bc" up to 4 and sets start
        // to 5, which ends the loop.
        size_t end = std::min(built.find('|', start), built.size());
        std::string file = built.substr(start, end - start);
        EXPECT_NE(hostFiles.end(), std::find(hostFiles.begin(), hostFiles.end(), file))
            << file << " is built but the package does not name it";
        start = end + 1;
    }
}

TEST(PackageDescription, ReadsValueTypes)
{
    // Covers hex dword input (0x1F becomes 1F 00 00 00), binary bytes in either letter case, and
    // an empty field between the bars, which must give an empty name and not a refusal.
    PackageParse parse = ParsePackageDescription(
        "name T\ninstall-dir \\T\n"
        "reg HKCU\\K | Hex | dword | 0x1F\nreg HKCU\\K | Bytes | binary | 01 ff 7a\nreg HKCR\\K |  | string | x\n");
    ASSERT_TRUE(parse.package) << parse.error;
    ASSERT_EQ(3u, parse.package->values.size());
    EXPECT_EQ((std::vector<uint8_t> {0x1F, 0, 0, 0}), parse.package->values[0].data);
    EXPECT_EQ((std::vector<uint8_t> {0x01, 0xFF, 0x7A}), parse.package->values[1].data);
    EXPECT_EQ(u"", parse.package->values[2].name);
}

TEST(PackageDescription, RefusesWithTheLineAndTheReason)
{
    const std::string head = "name T\ninstall-dir \\Program Files\\T\n";
    struct Case { std::string text; std::string error; };
    // The expected text is only a part of the message. The path cases matter because a device path
    // may not climb out, either directly or through %InstallDir%; the name is restricted because
    // the installer builds the record's path from it.
    const Case cases[] = {
        {head + "file a.txt => \\Windows\\..\\..\\etc\\passwd\n", "line 3: device path leaves its folder"},
        {head + "file a.txt => %InstallDir%\\..\\x\n", "outside the device root"},
        {head + "file a.txt => Windows\\x\n", "line 3: device path must start with '\\'"},
        {head + "file a.txt => \\Windows/x\n", "line 3: device path holds a character"},
        {head + "file ../../etc/passwd => \\x\n", "line 3: host file leaves the source folder"},
        {head + "file /etc/passwd => \\x\n", "line 3: host file must be relative"},
        {head + "colour blue\n", "line 3: unknown field 'colour'"},
        {head + "reg HKXX\\A | v | string | x\n", "line 3: unknown registry root: HKXX"},
        {head + "reg HKLM\\A | v | dword | twelve\n", "line 3: not a dword: twelve"},
        {head + "reg HKLM\\A | v | float | 1\n", "line 3: unknown value type: float"},
        {head + "reg HKLM\\A | v | dword\n", "line 3: reg needs"},
        {head + "name Again\n", "line 3: a second name"},
        {"install-dir \\T\n", "the description has no name"},
        {"name T\nfile a => %InstallDir%\\a\n", "line 2: %InstallDir% before install-dir"},
        {"name ../T\n", "line 1: name may hold"},
    };
    for (const Case& c : cases) {
        // Adds the description text to a failure message, as all cases share the same two checks.
        SCOPED_TRACE(c.text);
        PackageParse parse = ParsePackageDescription(c.text);
        EXPECT_FALSE(parse.package);
        EXPECT_NE(std::string::npos, parse.error.find(c.error)) << parse.error;
    }
}

} // namespace
