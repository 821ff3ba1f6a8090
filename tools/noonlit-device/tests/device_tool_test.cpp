// noonlit-device's commands against a fresh device.
#include "tools/noonlit-device/device_tool.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/fs/file_api.h"
#include "device/reg/registry_values.h"
#include "device/testing/device_folder_test.h"

namespace {

// Calls the tool's entry point in-process with a vector of arguments and two string streams, then
// checks the exit code, the printed text and, in places, the device itself through the registry,
// the file API or the host file system. Later commands in a test read what earlier ones stored, so
// the order of the Run calls matters. The exit codes expected follow one scheme: 0 for success, 1
// for a sound command that cannot be carried out, 2 for a command line that is wrong.
class DeviceTool : public DeviceFolderTest {
protected:
    int Run(const std::vector<std::string>& args)
    {
        // Both streams are emptied first, so they hold the text of the latest Run alone; a test
        // has to look at them before it calls Run again.
        m_out.str("");
        m_err.str("");
        return RunDeviceTool(args, m_out, m_err);
    }
    std::ostringstream m_out, m_err;
};

TEST_F(DeviceTool, EveryCommandAnswersHelp)
{
    for (const char* command : {"create", "reg", "ls", "cat", "put", "log", "clock", "ps", "setting"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(0, Run({command, "--help"}));
        EXPECT_NE(std::string::npos, m_out.str().find(std::string("Usage: noonlit-device ") + command)) << m_out.str();
    }
    EXPECT_EQ(0, Run({"--help"}));
    // An unknown command is a usage error, while asking for help counts as success.
    EXPECT_EQ(2, Run({"frobnicate"}));
}

// Bad command lines: exit 2, one line naming the fault; nothing is written.
TEST_F(DeviceTool, BadCommandLinesAreOneLineAndChangeNothing)
{
    // named is the part of the command line the message has to quote: for put with --lnk it is the
    // misspelt option, not the two paths beside it.
    struct Case { std::vector<std::string> args; const char* named; };
    const Case cases[] = {
        {{"frob"}, "frob"},
        {{"put", "--lnk", "a", "\\b"}, "--lnk"},
        {{"install", "x.pkg", "--from"}, "--from"},
        {{"ls", "--all"}, "--all"},
        {{"reg", "sett", "HKLM\\X"}, "sett"},
        {{"create", "now"}, "now"},
        {{"ps", "-a"}, "-a"},
        {{"--device"}, "--device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        EXPECT_EQ(2, Run(c.args));
        EXPECT_EQ("", m_out.str());
        std::string err = m_err.str();
        // The first newline has to be the last character: for "bad\n" the size is 4 and find gives
        // 3. An empty message passes here, because size() - 1 wraps round to npos, and fails on
        // the next check instead.
        EXPECT_EQ(err.size() - 1, err.find('\n')) << err;
        EXPECT_NE(std::string::npos, err.find(c.named)) << err;
    }
    // "b" is where the refused put would have written its target \b.
    EXPECT_FALSE(std::filesystem::exists(DeviceRootFolder() / "b"));
    // A leading dash does not make an option of everything: -3600 is a value here and has to be
    // accepted, unlike -a for ps above.
    EXPECT_EQ(0, Run({"clock", "offset", "-3600"}));
    EXPECT_NE(std::string::npos, m_out.str().find("offset")) << m_out.str();
}

TEST_F(DeviceTool, CreatesADeviceFolder)
{
    std::filesystem::path other = m_folder / "other";
    // --device stands before the command and takes the folder to work on, so the new device
    // appears under other; the output is that path alone on its line.
    EXPECT_EQ(0, Run({"--device", other.string(), "create"}));
    EXPECT_TRUE(std::filesystem::exists(other / "store.db"));
    EXPECT_TRUE(std::filesystem::is_directory(other / "root" / "Storage Card"));
    EXPECT_EQ(other.string() + "\n", m_out.str());
}

TEST_F(DeviceTool, SetsQueriesExportsAndDeletesRegistryValues)
{
    EXPECT_EQ(0, Run({"reg", "set", "HKLM\\Software\\Microsoft\\Today\\Items\\Noonview", "Type", "REG_DWORD", "4"}));
    EXPECT_EQ(0, Run({"reg", "set", "HKLM\\Software\\Microsoft\\Today\\Items\\Noonview", "DLL", "REG_SZ",
                      "\\Program Files\\Noonlit\\Noonview.dll"}));
    // Reads the value back through the registry code instead of the tool, which shows that "4" was
    // stored as a DWORD and not as text.
    EXPECT_EQ(std::optional<DWORD>(4), ReadRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Noonview", u"Type"));
    // Key and value names are matched without regard to case; a DWORD prints in hex and then in
    // decimal.
    EXPECT_EQ(0, Run({"reg", "query", "hklm\\software\\microsoft\\today\\items\\noonview", "type"}));
    EXPECT_EQ("0x00000004 (4)\n", m_out.str());
    // Without a value name, query lists what is under the key; a subkey is marked by the backslash
    // after its name.
    EXPECT_EQ(0, Run({"reg", "query", "HKLM\\Software\\Microsoft\\Today\\Items"}));
    EXPECT_EQ("Noonview\\\n", m_out.str());
    EXPECT_EQ(0, Run({"reg", "export", "HKLM\\Software\\Microsoft\\Today"}));
    // Export goes from the key downwards, parents first, and a key without values still gets its
    // header. HKLM is spelt out, the values come in the order they were set, and backslashes are
    // doubled inside the quoted string but not in the key names.
    EXPECT_EQ("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Noonview]\n"
              "\"Type\"=dword:00000004\n"
              "\"DLL\"=\"\\\\Program Files\\\\Noonlit\\\\Noonview.dll\"\n\n",
              m_out.str());
    EXPECT_EQ(0, Run({"reg", "delete", "HKLM\\Software\\Microsoft\\Today\\Items\\Noonview", "DLL"}));
    // The command is well formed but the value is gone, hence 1 and not 2.
    EXPECT_EQ(1, Run({"reg", "query", "HKLM\\Software\\Microsoft\\Today\\Items\\Noonview", "DLL"}));
    // Today still has Items and Noonview below it, so delete has to cope with a key that is not
    // empty.
    EXPECT_EQ(0, Run({"reg", "delete", "HKLM\\Software\\Microsoft\\Today"}));
    EXPECT_EQ(1, Run({"reg", "query", "HKLM\\Software\\Microsoft\\Today"}));
    // "many" is no number, which makes this a fault of the command line and not of the registry.
    EXPECT_EQ(2, Run({"reg", "set", "HKLM\\X", "V", "REG_DWORD", "many"}));
}

TEST_F(DeviceTool, PutsListsAndReadsFiles)
{
    std::filesystem::path host = m_folder / "host.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before put
    // reads it.
    std::ofstream(host) << "메모 내용";
    EXPECT_EQ(0, Run({"put", host.string(), "\\My Documents\\memo.txt"}));
    EXPECT_EQ(0, Run({"cat", "\\my documents\\MEMO.TXT"}));
    EXPECT_EQ("메모 내용", m_out.str());
    EXPECT_EQ(0, Run({"ls", "\\My Documents"}));
    // The size is in bytes, not characters: four Hangul syllables of 3 bytes each in UTF-8 and one
    // space give 4 * 3 + 1 = 13.
    EXPECT_EQ("13  memo.txt\n", m_out.str());
    EXPECT_EQ(0, Run({"ls"}));
    EXPECT_NE(std::string::npos, m_out.str().find("<DIR>     Storage Card  (storage card)\n")) << m_out.str();
    EXPECT_EQ(1, Run({"cat", "\\Nothing.txt"}));
    EXPECT_EQ(0, Run({"put", "--link", "/bin/true", "\\Windows\\true.exe"}));
    // Opened as a host file, to see what --link really stored: a text file that starts with a
    // marker line, not a copy of the program.
    std::ifstream link(DeviceRootFolder() / "Windows" / "true.exe");
    std::string marker;
    std::getline(link, marker);
    EXPECT_EQ("#noonlit-link", marker);
}

// A source that cannot be read, a folder, a device node, or a target held open elsewhere leaves the
// device file as it was; nothing is left beside it.
TEST_F(DeviceTool, PutKeepsTheTargetWhenTheSourceCannotBeRead)
{
    std::filesystem::path host = m_folder / "host.txt";
    std::ofstream(host) << "first";
    ASSERT_EQ(0, Run({"put", host.string(), "\\My Documents\\memo.txt"}));
    std::filesystem::path unreadable = m_folder / "unreadable.txt";
    std::ofstream(unreadable) << "x";
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    bool asRoot = geteuid() == 0;   // root reads it anyway
    // The fourth source is the file without permissions, but root is not stopped by those, so a
    // root run takes /proc/self, a folder, in its place and still expects a failure.
    for (std::string source : {m_folder.string(), std::string("/dev/null"), (m_folder / "missing").string(),
                               asRoot ? std::string("/proc/self") : unreadable.string()}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(1, Run({"put", source, "\\My Documents\\memo.txt"}));
        EXPECT_NE("", m_err.str());
        ASSERT_EQ(0, Run({"cat", "\\My Documents\\memo.txt"}));
        EXPECT_EQ("first", m_out.str());
    }
    // Share mode 0 refuses other opens of the file while this handle lives, so the next put fails
    // because of its target although its source is readable.
    HANDLE held = CreateFileW(u"\\My Documents\\memo.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::ofstream(host) << "second";
    EXPECT_EQ(1, Run({"put", host.string(), "\\My Documents\\memo.txt"}));
    CloseHandle(held);
    ASSERT_EQ(0, Run({"cat", "\\My Documents\\memo.txt"}));
    EXPECT_EQ("first", m_out.str());
    // The same command now succeeds, which ties the failure above to the open handle.
    ASSERT_EQ(0, Run({"put", host.string(), "\\My Documents\\memo.txt"}));
    ASSERT_EQ(0, Run({"cat", "\\My Documents\\memo.txt"}));
    EXPECT_EQ("second", m_out.str());
    ASSERT_EQ(0, Run({"ls", "\\My Documents"}));
    // The whole listing is compared, so a leftover temporary file would show up here; "second" is
    // 6 bytes.
    EXPECT_EQ("6  memo.txt\n", m_out.str());
}

TEST_F(DeviceTool, SetsAndShowsTheClock)
{
    EXPECT_EQ(0, Run({"clock", "fixed", "2004-06-04T10:00"}));
    EXPECT_EQ("2004-06-04T10:00:00 fixed, UTC+9\n", m_out.str());
    // The step is in milliseconds: 90000 is 90 seconds, which takes 10:00:00 to 10:01:30.
    EXPECT_EQ(0, Run({"clock", "advance", "90000"}));
    EXPECT_EQ("2004-06-04T10:01:30 fixed, UTC+9\n", m_out.str());
    // The text has the right shape but February has no 30th day, so checking the format alone
    // would not be enough.
    EXPECT_EQ(2, Run({"clock", "fixed", "2004-02-30T10:00"}));
    EXPECT_EQ(0, Run({"clock", "host"}));
    // The host's time differs from run to run, so only the end of the line can be compared.
    EXPECT_NE(std::string::npos, m_out.str().find(" host, UTC+9"));
}

TEST_F(DeviceTool, ReadsAndWritesSettingsAndLogs)
{
    EXPECT_EQ(0, Run({"setting", "battery.percent", "42"}));
    EXPECT_EQ(0, Run({"setting", "battery.percent"}));
    EXPECT_EQ("42\n", m_out.str());
    EXPECT_EQ(1, Run({"setting", "battery.nothing"}));
    EXPECT_EQ(0, Run({"log", "msgbox"}));
    // A log with nothing in it is a success with empty output, not an error.
    EXPECT_EQ("", m_out.str());
    // A name that contains a path is refused as a usage error, so log cannot be pointed at files
    // elsewhere in the device folder.
    EXPECT_EQ(2, Run({"log", "../store"}));
    EXPECT_EQ(0, Run({"ps"}));
}

} // namespace
