// Installing and removing a package on a device, with the setup library's hooks around it.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/reg/registry.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/dialog_script.h"
#include "tools/device-install/package_installer.h"

namespace {

// Runs whole installations and removals against a device folder and reads back what they left
// there. Install parses a description and hands it to the installer with a host source folder that
// SetUp fills. The other helpers look at the result from outside: device files through HostText,
// the registry through ValueExists, and the hooks' log through SetupCalls. Choose plants a
// registry value that has to be in place before the installation it is meant to influence. Files,
// registry and log persist within a test, so later steps see what earlier ones left.
class PackageInstallerTest : public DeviceFolderTest {
protected:
    // The base fixture's set-up comes first, because the source tree is built under its m_folder.
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        m_source = m_folder / "source";
        std::filesystem::create_directories(m_source / "lib");
        std::filesystem::create_directories(m_source / "data");
        // One library file plays two parts in kPackage: the setup library and the payload
        // installed as Helper.dll.
        std::filesystem::copy_file(INSTALL_TEST_SETUP, m_source / "lib" / "setup.so");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // an installation reads it. No newline is written, which is why the tests compare with
        // exactly "hello".
        std::ofstream(m_source / "data" / "readme.txt") << "hello";
    }

    // True needs both a clean parse and a successful installation. A description that does not
    // parse also fails the test here, so a test expecting false cannot pass merely because its
    // text was malformed.
    bool Install(const std::string& text, std::string* error = nullptr)
    {
        PackageParse parse = ParsePackageDescription(text);
        EXPECT_TRUE(parse.package) << parse.error;
        std::ostringstream out, err;
        // The parse result is tested first because the package may be dereferenced only when there
        // is one.
        bool ok = parse.package && InstallPackage(*parse.package, text, m_source, out, err);
        // The caller's string is replaced even after a success, so no message from an earlier call
        // lingers in it.
        if (error)
            *error = err.str();
        return ok;
    }

    // Reads the host file behind a device path in one go. A file that cannot be opened gives an
    // empty string, so a comparison with non-empty text also proves that the file exists.
    static std::string HostText(const std::u16string& device)
    {
        std::ifstream in(ResolveDevicePath(device).host);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A missing key and a missing value both give false. The query passes null for type, data and
    // size because only the return code matters.
    static bool ValueExists(const char16_t* key, const char16_t* name)
    {
        HKEY h = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        bool found = RegQueryValueExW(h, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(h);
        return found;
    }

    static std::vector<std::string> SetupCalls()
    {
        std::vector<std::string> calls;
        std::istringstream log(ReadDeviceLog("setup"));
        // Each entry starts at the hook's name, which drops whatever the log puts before it. The
        // search is case-sensitive, so a line with "Uninstall_Init" does not also match
        // "Install_Init" and is entered once.
        for (std::string line; std::getline(log, line);)
            for (const char* hook : {"Install_Init", "Install_Exit", "Uninstall_Init", "Uninstall_Exit"})
                if (size_t at = line.find(hook); at != std::string::npos)
                    calls.push_back(line.substr(at));
        return calls;
    }

    // Sets a DWORD of 1 under the test's own key. Creating a key that exists just opens it, so a
    // second call adds its value beside the first instead of replacing it.
    static void Choose(const char16_t* name)
    {
        HKEY key = nullptr;
        DWORD one = 1;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\InstallTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
    }

    // Host folder against which the relative paths of a description, such as data/readme.txt, are
    // looked up.
    std::filesystem::path m_source;
};

// The last line ends in a newline too, so a test can append a further line directly. Both files
// and the Path value go through %InstallDir%, which stands for the folder on the install-dir line.
const std::string kPackage =
    "name Sample\n"
    "install-dir \\Program Files\\Sample\n"
    "setup lib/setup.so\n"
    "file data/readme.txt => %InstallDir%\\readme.txt\n"
    "file lib/setup.so => %InstallDir%\\Helper.dll\n"
    "reg HKLM\\Software\\Sample | Path | string | %InstallDir%\n"
    "reg HKLM\\Software\\Sample | Count | dword | 3\n";

TEST_F(PackageInstallerTest, InstallsBetweenTheSetupHooksAndUninstallRemovesEverything)
{
    ASSERT_TRUE(Install(kPackage));
    EXPECT_EQ("hello", HostText(u"\\Program Files\\Sample\\readme.txt"));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The installed library is expected to be a link text, not a copy of the
    // library's bytes.
    EXPECT_EQ(0u, HostText(u"\\Program Files\\Sample\\Helper.dll").rfind("#noonlit-link\n", 0));
    EXPECT_TRUE(ValueExists(u"Software\\Sample", u"Path"));
    EXPECT_TRUE(ValueExists(u"Software\\Sample", u"Count"));
    EXPECT_EQ((std::vector<std::string> {"Install_Init 1 0 \\Program Files\\Sample",
                                         "Install_Exit \\Program Files\\Sample 0 0 0 0 0"}),
              SetupCalls());

    std::ostringstream out, err;
    ASSERT_TRUE(UninstallPackage(u"Sample", out, err)) << err.str();
    EXPECT_FALSE(ResolveDevicePath(u"\\Program Files\\Sample").exists);
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Sample", 0, KEY_READ, &key));
    // The log still holds the installation's two entries, so the uninstall hooks are expected
    // after them.
    EXPECT_EQ((std::vector<std::string> {"Install_Init 1 0 \\Program Files\\Sample",
                                         "Install_Exit \\Program Files\\Sample 0 0 0 0 0",
                                         "Uninstall_Init \\Program Files\\Sample", "Uninstall_Exit"}),
              SetupCalls());
    // A second removal has to fail, which shows that the first also dropped the record of the
    // package.
    EXPECT_FALSE(UninstallPackage(u"Sample", out, err));
    EXPECT_NE(std::string::npos, err.str().find("no package Sample is installed"));
}

TEST_F(PackageInstallerTest, ReinstallTellsTheSetupLibraryItWasThere)
{
    ASSERT_TRUE(Install(kPackage));
    ASSERT_TRUE(Install(kPackage));
    // The first installation logs entries 0 and 1, so entry 2 is the second one's Install_Init.
    // Its second number is now 1, where a fresh installation logs 0.
    EXPECT_EQ("Install_Init 1 1 \\Program Files\\Sample", SetupCalls().at(2));
}

TEST_F(PackageInstallerTest, CancelAtInitWritesNothing)
{
    // The choice has to be in the registry before Install runs, since the hook is called during
    // that call.
    Choose(u"CancelInit");
    std::string error;
    EXPECT_FALSE(Install(kPackage, &error));
    EXPECT_NE(std::string::npos, error.find("cancelled"));
    EXPECT_FALSE(ResolveDevicePath(u"\\Program Files\\Sample\\readme.txt").exists);
    EXPECT_FALSE(ValueExists(u"Software\\Sample", u"Path"));
}

TEST_F(PackageInstallerTest, ASetupLibraryThatDoesNotLoadIsNotLeftOnTheDevice)
{
    std::ofstream(m_source / "lib" / "broken.so") << "not a library";
    std::string broken = kPackage;
    // 18 is the length of "setup lib/setup.so". Including the keyword in the search leaves the
    // "file lib/setup.so" line alone, so only the setup library is broken and the payload stays
    // valid.
    broken.replace(broken.find("setup lib/setup.so"), 18, "setup lib/broken.so");
    std::string error;
    EXPECT_FALSE(Install(broken, &error));
    EXPECT_NE(std::string::npos, error.find("cannot be loaded"));
    EXPECT_FALSE(ResolveDevicePath(u"\\Windows\\AppMgr\\Sample.dll").exists);

    // Over an installed package, the earlier setup library stays and still serves the uninstall.
    ASSERT_TRUE(Install(kPackage));
    // Taken before the failing attempt, so the comparison afterwards shows that the device's copy
    // was kept or put back unchanged.
    const std::string before = HostText(u"\\Windows\\AppMgr\\Sample.dll");
    EXPECT_FALSE(Install(broken, &error));
    EXPECT_EQ(before, HostText(u"\\Windows\\AppMgr\\Sample.dll"));
    std::ostringstream out, err;
    EXPECT_TRUE(UninstallPackage(u"Sample", out, err)) << err.str();
    EXPECT_EQ("Uninstall_Exit", SetupCalls().back());
}

TEST_F(PackageInstallerTest, CancelledOrTakenOffInstallationsLeaveNoSetupLibrary)
{
    // The two choices end an installation at opposite ends, in the first hook and in the last, and
    // neither may leave the library's device copy behind.
    for (const char16_t* choice : {u"CancelInit", u"UninstallAtExit"}) {
        Choose(choice);
        EXPECT_FALSE(Install(kPackage));
        EXPECT_FALSE(ResolveDevicePath(u"\\Windows\\AppMgr\\Sample.dll").exists);
        // Without this the first choice would still be set in the second round, and CancelInit
        // would stop the installation before the exit hook is reached.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\InstallTest");
    }
}

TEST_F(PackageInstallerTest, UninstallAnswerAtExitTakesThePackageOffAgain)
{
    Choose(u"UninstallAtExit");
    // Taking the package off at the exit hook counts as not installed, so the result is false
    // although the installation got as far as its last hook.
    EXPECT_FALSE(Install(kPackage));
    EXPECT_FALSE(ResolveDevicePath(u"\\Program Files\\Sample\\readme.txt").exists);
    EXPECT_FALSE(ValueExists(u"Software\\Sample", u"Count"));
}

TEST_F(PackageInstallerTest, MissingHostFilesAreNamedAndNothingIsWritten)
{
    std::string error;
    // SetUp creates no absent.txt, so this one extra line makes an otherwise good package
    // incomplete.
    std::string text = kPackage + "file data/absent.txt => %InstallDir%\\absent.txt\n";
    EXPECT_FALSE(Install(text, &error));
    EXPECT_NE(std::string::npos, error.find("Sample not installed: the package names host files that do not exist"));
    EXPECT_NE(std::string::npos, error.find((m_source / "data" / "absent.txt").string())) << error;
    // An empty log shows that the host files are checked before the setup library's first hook is
    // called.
    EXPECT_TRUE(SetupCalls().empty());
    EXPECT_FALSE(ResolveDevicePath(u"\\Program Files\\Sample").exists);
    EXPECT_FALSE(ValueExists(u"Software\\Sample", u"Path"));

    // A setup library the description names is no less required than its files.
    std::filesystem::remove(m_source / "lib" / "setup.so");
    EXPECT_FALSE(Install(kPackage, &error));
    EXPECT_NE(std::string::npos, error.find((m_source / "lib" / "setup.so").string())) << error;
}

TEST_F(PackageInstallerTest, PackageWithoutSetupLineInstallsWithoutHooks)
{
    ASSERT_TRUE(Install("name Plain\ninstall-dir \\Program Files\\Plain\n"
                        "file data/readme.txt => %InstallDir%\\readme.txt\n"
                        "reg HKLM\\Software\\Plain | Count | dword | 1\n"));
    EXPECT_EQ("hello", HostText(u"\\Program Files\\Plain\\readme.txt"));
    EXPECT_TRUE(ValueExists(u"Software\\Plain", u"Count"));
    EXPECT_TRUE(SetupCalls().empty());
    std::ostringstream out, err;
    EXPECT_TRUE(UninstallPackage(u"Plain", out, err)) << err.str();
    EXPECT_FALSE(ResolveDevicePath(u"\\Program Files\\Plain").exists);
}

// The Noonlit package from a build folder that holds every file it names.
TEST_F(PackageInstallerTest, NoonlitPackageInstallsOnAFreshDeviceOnceItsFilesExist)
{
    // The folder is not created yet, so the first command finds none of the package's files and
    // has to name them.
    std::filesystem::path build = m_folder / "build";
    std::ostringstream out, err;
    EXPECT_EQ(1, InstallCommand("install", {NOONLIT_PACKAGE, "--from", build.string()}, out, err));
    EXPECT_NE(std::string::npos, err.str().find((build / "lib" / "libnoonview.so").string())) << err.str();
    EXPECT_NE(std::string::npos, err.str().find((build / "bin" / "skyfetch").string())) << err.str();

    for (const char* file : {"lib/libnoonsetup.so", "lib/libnoonview.so", "lib/libpimvale.so", "bin/tunewell",
                             "bin/skyfetch"}) {
        std::filesystem::create_directories((build / file).parent_path());
        // The same test library stands in for programs and libraries alike; the installation needs
        // the files to exist under the right names.
        std::filesystem::copy_file(INSTALL_TEST_SETUP, build / file);
    }
    // No Today screen runs here: the press meant for the settings program's dialog is queued for
    // the installation only (these stand-in files open none) and not left for a later dialog.
    std::ostringstream out2, err2;
    // Fresh streams keep the first attempt's messages out of the exact comparisons below.
    ASSERT_EQ(0, InstallCommand("install", {NOONLIT_PACKAGE, "--from", build.string()}, out2, err2)) << err2.str();
    EXPECT_EQ("Noonlit installed in \\Program Files\\Noonlit\n", out2.str());
    EXPECT_EQ("the Today screen is not running: a dialog the setup library opens is closed with OK\n",
              err2.str());
    EXPECT_EQ(std::nullopt, Dialogs::TakePress());
    EXPECT_EQ(0u, HostText(u"\\Program Files\\Noonlit\\Noonview.dll").rfind("#noonlit-link\n", 0));
    EXPECT_TRUE(ValueExists(u"Software\\Microsoft\\Today\\Items\\Noonlit", u"DLL"));
}

TEST_F(PackageInstallerTest, CommandRefusesABadDescriptionWithItsReason)
{
    std::filesystem::path bad = m_folder / "bad.pkg";
    std::ofstream(bad) << "name Bad\ninstall-dir \\Bad\nfile x => \\..\\x\n";
    std::ostringstream out, err;
    EXPECT_EQ(1, InstallCommand("install", {bad.string(), "--from", m_source.string()}, out, err));
    EXPECT_NE(std::string::npos, err.str().find("refused: line 3: device path leaves its folder")) << err.str();
    // A missing argument gives status 2, apart from the 1 of a description that was read and
    // refused.
    EXPECT_EQ(2, InstallCommand("uninstall", {}, out, err));
}

} // namespace
