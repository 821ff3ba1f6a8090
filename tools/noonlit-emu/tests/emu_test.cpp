// The emulator on a new device: what noonlit-device create puts on it, booting the Today screen,
// an item's options opened and closed by the emulator's commands.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/gdi/surface.h"
#include "device/ipc/shared_surfaces.h"
#include "device/today/today_shell.h"
#include "device/reg/registry.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "tools/cli/testing/tool_run.h"
#include "device/ui/answer_queue.h"
#include "device/ui/message_box.h"
#include "tools/noonlit-device/device_tool.h"
#include "tools/noonlit-emu/emu_commands.h"

namespace {

// Runs the device and emulator tools in-process and checks exit codes, printed text, registry
// values and the today log. One test creates a device and looks for its files and a registry path.
// The other registers a Today item, boots, opens the item's options and ends them with a press,
// then taps with the device named by the environment alone. Emu collects what a command prints,
// and TearDown sends stop before the base fixture is taken down.
class EmulatorTest : public DeviceFolderTest {
protected:
    // The exit code of stop is ignored because a test may not have booted anything, as the create
    // test does not.
    void TearDown() override
    {
        std::ostringstream out, err;
        RunEmulator({"stop"}, out, err);
        DeviceFolderTest::TearDown();
    }

    // Output and error text are joined in that order, so a test can look for a message without
    // knowing its stream. The string is replaced on each call, not appended to.
    int Emu(const std::vector<std::string>& args, std::string* printed = nullptr)
    {
        std::ostringstream out, err;
        int code = RunEmulator(args, out, err);
        if (printed)
            *printed = out.str() + err.str();
        return code;
    }

    static void SetDword(HKEY key, const char16_t* name, DWORD value)
    {
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
};

TEST_F(EmulatorTest, CreatePutsTheDevicesProgramsLibrariesAndObjectModelOnIt)
{
    std::ostringstream out, err;
    ASSERT_EQ(0, RunDeviceTool({"create"}, out, err)) << err.str();
    for (const char16_t* file : {u"\\Windows\\explorer.exe", u"\\Windows\\Daylark.exe", u"\\Windows\\Roamchart.exe",
                                 u"\\Windows\\Chimewell.exe", u"\\Windows\\ctlpnl.exe", u"\\Windows\\fexplore.exe",
                                 u"\\Windows\\Note_prj.dll", u"\\Windows\\IMGDECMP.dll",
                                 u"\\Windows\\COMMDLG.DLL", u"\\Windows\\pimstore.dll"}) {
        SCOPED_TRACE(std::string(file, file + std::char_traits<char16_t>::length(file)));
        EXPECT_TRUE(ResolveDevicePath(file).exists);
    }
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Varnow\\Daylark\\Path", 0, KEY_READ, &key));
    WCHAR exe[64] = {};
    // The size is in bytes: 64 characters of 2 bytes give 128.
    DWORD size = sizeof exe;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"EXE", nullptr, nullptr, reinterpret_cast<BYTE*>(exe), &size));
    EXPECT_EQ(std::u16string(u"\\Windows\\Daylark.exe"), exe);
    RegCloseKey(key);
}

TEST_F(EmulatorTest, OptionsOfAnItemOpenOnTheBootedScreenAndCloseWithAPress)
{
    ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "8000"));
    ASSERT_TRUE(WriteLinkFile(u"\\Windows\\testitem.dll", TODAY_TEST_ITEM));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\Solo", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const char16_t dll[] = u"\\Windows\\testitem.dll";
    // The variable is an array, so sizeof counts its bytes including the terminating null that
    // REG_SZ data carries.
    RegSetValueExW(key, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll), sizeof dll);
    SetDword(key, u"Type", 4);
    SetDword(key, u"Options", 1);
    RegCloseKey(key);

    std::string printed;
    ASSERT_EQ(0, Emu({"boot"}, &printed)) << printed;
    // An unknown item gives exit code 1, while an argument that is not a number, as in the press
    // of x below, gives 2.
    EXPECT_EQ(1, Emu({"options", "Nobody"}, &printed));
    EXPECT_NE(std::string::npos, printed.find("no Today item Nobody"));
    ASSERT_EQ(0, Emu({"options", "Solo"}, &printed)) << printed;
    EXPECT_NE(std::string::npos, printed.find("the options of Solo are open")) << printed;
    ASSERT_EQ(0, Emu({"press", "1"}, &printed)) << printed;
    EXPECT_EQ("pressed 1\n", printed);
    // The log line may arrive after press has returned, so this polls up to 2000 times with 10 ms
    // between, about 20 seconds. Running out of tries also ends the loop, so the check after it
    // decides.
    for (int i = 0; i < 2000 && ReadDeviceLog("today").find("Solo: options ended with 1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(std::string::npos, ReadDeviceLog("today").find("Solo: options ended with 1"));
    EXPECT_EQ(2, Emu({"press", "x"}));

    // A tool run that names no device takes $NOONLIT_DEVICE's and sees the screen's windows.
    StopDevice();
    setenv("NOONLIT_DEVICE", m_folder.c_str(), 1);
    ASSERT_EQ(0, Emu({"tap", "100", "100"}, &printed));
    // x is unchanged and y is 26 less than the tapped 100, so the printed point is relative to the
    // window and not to the screen.
    EXPECT_EQ("tapped TodayHost at 100,74\n", printed);
}

ToolRun EmuProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> argv {NOONLIT_EMU};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToolProgram(argv);
}

TEST_F(EmulatorTest, BadCommandLinesAreOneLineAndExitTwo)
{
    struct Case { std::vector<std::string> args; const char* named; };
    const Case cases[] = {
        {{"frob"}, "frob"},
        {{"boot", "--fast"}, "--fast"},
        {{"snapshot"}, "file"},
        {{"snapshot", "a.png", "--scale"}, "--scale"},
        {{"snapshot", "a.png", "--scale=5"}, "--scale"},
        {{"tap", "240", "0"}, "240"},
        {{"tap", "1"}, "y"},
        {{"press", "x"}, "id"},
        {{"answer", "msgbox", "maybe"}, "maybe"},
        {{"answer", "color", "green"}, "green"},
        {{"answer", "file", "relative.txt"}, "relative.txt"},
        {{"answer"}, "subcommand"},
        {{"run"}, "path"},
        {{"--device"}, "--device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ToolRun run = EmuProgram(c.args);
        EXPECT_TRUE(IsUsageErrorNaming(run, c.named));
    }
    for (const char* command : {"boot", "snapshot", "tap", "options", "press", "answer", "run", "stop"}) {
        ToolRun help = EmuProgram({command, "--help"});
        EXPECT_EQ(0, help.status) << command;
        EXPECT_NE(std::string::npos, help.out.find("Usage: noonlit-emu " + std::string(command))) << help.out;
        EXPECT_EQ("", help.err);
    }
    EXPECT_EQ(0, EmuProgram({"--version"}).status);
    // Nothing was queued by the refused answers.
    EXPECT_FALSE(ClearFileDialogAnswers() && TakeFileDialogAnswer().has_value());
}

TEST_F(EmulatorTest, ScreenCommandsWithoutAScreenSaySoAndExitOne)
{
    for (std::vector<std::string> args : {std::vector<std::string> {"snapshot", (m_folder / "s.png").string()},
                                          {"tap", "10", "10"}, {"press", "1"}, {"options", "Noonlit"}}) {
        ToolRun run = EmuProgram(args);
        EXPECT_EQ(1, run.status) << args[0];
        EXPECT_EQ("the Today screen is not running (noonlit-emu boot)\n", run.err) << args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "s.png"));
}

// The answers land in the store's queues in order; run starts a program with its command line.
TEST_F(EmulatorTest, AnswersAreQueuedAndRunStartsADeviceProgram)
{
    EXPECT_EQ(0, Emu({"answer", "file", "\\My Documents\\나.jpg"}));
    EXPECT_EQ(0, Emu({"answer", "file", "--cancel"}));
    EXPECT_EQ(0, Emu({"answer", "msgbox", "no"}));
    EXPECT_EQ(std::u16string(u"\\My Documents\\나.jpg"), TakeFileDialogAnswer());
    EXPECT_EQ(std::u16string(), TakeFileDialogAnswer());
    EXPECT_EQ(std::nullopt, TakeFileDialogAnswer());
    ASSERT_TRUE(ClearMessageBoxAnswers());

    std::ostringstream out, err;
    ASSERT_EQ(0, RunDeviceTool({"create"}, out, err)) << err.str();
    std::string printed;
    ASSERT_EQ(0, Emu({"run", "\\Windows\\fexplore.exe", "\\My Documents", "-x", "--help"}, &printed)) << printed;
    EXPECT_GT(std::stoi(printed), 0);
    std::string log;
    for (int i = 0; i < 2000 && log.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = ReadDeviceLog("fexplore");
    }
    EXPECT_NE(std::string::npos, log.find("start: \\My Documents -x --help")) << log;
    EXPECT_EQ(2, Emu({"run", "-x"}));
    EXPECT_EQ(1, Emu({"run", "\\Windows\\none.exe"}));
}

// Booting returns once the screen has painted, the started programs do not hold the caller's
// output (so a pipe ends), and a snapshot can be enlarged.
TEST_F(EmulatorTest, BootThroughAPipeEndsAndSnapshotsScale)
{
    std::string command = std::string("'") + NOONLIT_EMU + "' boot | cat";
    ToolRun boot = RunToolProgram({"/bin/sh", "-c", command}, 60);
    ASSERT_EQ(0, boot.status) << boot.err;
    EXPECT_NE(std::string::npos, boot.out.find("booted "));
    std::filesystem::path png = m_folder / "big.png";
    ToolRun snapshot = EmuProgram({"snapshot", png.string(), "--scale", "3"});
    ASSERT_EQ(0, snapshot.status) << snapshot.err;
    std::string bytes = ReadWholeFile(png);
    ASSERT_GT(bytes.size(), 24u);
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
    };
    EXPECT_EQ(720u, be32(16));   // IHDR width and height
    EXPECT_EQ(960u, be32(20));
}

// The Noonlit item and library from this build, without the programs a test does not need.
constexpr const char* kItemPackage =
    "name Noonlit\n"
    "install-dir \\Program Files\\Noonlit\n"
    "file lib/libnoonview.so => %InstallDir%\\Noonview.dll\n"
    "file lib/libpimvale.so => %InstallDir%\\Pimvale.dll\n"
    "reg HKLM\\Software\\Microsoft\\Today\\Items\\Noonlit | DLL | string | %InstallDir%\\Noonview.dll\n"
    "reg HKLM\\Software\\Microsoft\\Today\\Items\\Noonlit | Type | dword | 4\n"
    "reg HKLM\\Software\\Microsoft\\Today\\Items\\Noonlit | Enabled | dword | 1\n"
    "reg HKLM\\Software\\Microsoft\\Today\\Items\\Noonlit | Options | dword | 1\n";

// A person's first device, made with the tools only: created, the item installed, its settings
// showing the date, booted. No object-model call is made before the Today screen loads.
class FreshDeviceTest : public EmulatorTest {
protected:
    void SetUp() override
    {
        EmulatorTest::SetUp();
        m_bin = std::filesystem::path(NOONLIT_EMU).parent_path();
        std::filesystem::path package = m_folder / "item.pkg";
        std::ofstream(package) << kItemPackage;
        const std::string settings = "\\Program Files\\Noonlit\\VAro.dat";
        for (std::vector<std::string> step : {
                 std::vector<std::string> {"noonlit-device", "create"},
                 {"noonlit-device", "install", package.string(), "--from", m_bin.parent_path().string()},
                 {"noonlit-device", "clock", "fixed", "2004-06-04T10:00"},
                 {"noonlit-settings", "create", settings, "--as", "today"},
                 {"noonlit-settings", "set", settings, "schedule.headerFlags=6", "items.0.shown=0",
                  "items.1.shown=0", "items.2.shown=0", "items.3.shown=0"},
                 {"noonlit-emu", "boot"}}) {
            step[0] = (m_bin / step[0]).string();
            ToolRun run = RunToolProgram(step, 60);
            ASSERT_EQ(0, run.status) << step[1] << ": " << run.out << run.err;
        }
    }

    ToolRun Tool(std::vector<std::string> args)
    {
        args[0] = (m_bin / args[0]).string();
        return RunToolProgram(args, 60);
    }

    // The rows of the item's area that hold text (dark pixels), as [first, last] ranges.
    static std::vector<std::pair<int, int>> TextRows(const Surface& screen)
    {
        std::vector<std::pair<int, int>> rows;
        for (int y = Today::kTitleBarHeight; y < screen.Height() - Today::kMenuBarHeight; ++y) {
            int dark = 0;
            for (int x = 0; x < screen.Width(); ++x) {
                uint32_t p = screen.Get(x, y);
                dark += ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
            }
            if (dark >= 3) {
                if (!rows.empty() && rows.back().second == y - 1)
                    rows.back().second = y;
                else
                    rows.emplace_back(y, y);
            }
        }
        return rows;
    }

    // Waits up to 20 s for the screen's text rows to differ from BEFORE and to stay the same for
    // 100 ms (a reload's empty moment between unloading and painting again is not the change).
    static Surface ScreenAfterChange(const std::vector<std::pair<int, int>>& before)
    {
        Surface screen = ComposeDeviceScreen();
        std::vector<std::pair<int, int>> last = TextRows(screen);
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            screen = ComposeDeviceScreen();
            std::vector<std::pair<int, int>> rows = TextRows(screen);
            if (rows != before && rows == last)
                break;
            last = std::move(rows);
        }
        return screen;
    }

    static size_t ReloadsLogged(const std::string& line)
    {
        const std::string log = ReadDeviceLog("debug");
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }

    // The device clock stands still: it is moved on a second at a time until the Today screen's
    // library has reloaded once more than the RELOADS before (LINE in the debug log; a change
    // report that arrives after a step waits a second of the device for its reload), then past
    // the shell's next poll, which redraws the item.
    void AdvanceUntilReloaded(const std::string& line, size_t reloads)
    {
        bool reloaded = false;
        for (int step = 0; step < 20 && !reloaded; ++step) {
            ASSERT_EQ(0, Tool({"noonlit-device", "clock", "advance", "1200"}).status);
            for (int i = 0; i < 100 && !(reloaded = ReloadsLogged(line) > reloads); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(reloaded) << ReadDeviceLog("debug");
        ASSERT_EQ(0, Tool({"noonlit-device", "clock", "advance", "2100"}).status);
    }

    std::filesystem::path m_bin;
};

TEST_F(FreshDeviceTest, BootsWithTheDateLineDrawn)
{
    std::vector<std::pair<int, int>> rows = TextRows(ComposeDeviceScreen());
    ASSERT_GE(rows.size(), 2u);        // the date line, then "예정된 약속 없음" and the tasks
    EXPECT_EQ("", ReadDeviceLog("msgbox"));
    EXPECT_NE(std::string::npos, ReadDeviceLog("today").find("Noonlit: loaded"));
    // Nothing holds the settings file: another program can take it exclusively.
    EXPECT_EQ(0, Tool({"noonlit-settings", "set", "\\Program Files\\Noonlit\\VAro.dat", "alarm.oneLine=1"}).status);
}

// The Noonlit package as a person installs it: its setup library opens the settings program and
// waits for it. Without a screen the installation closes it with OK and ends; with the screen
// running the program waits there until it is closed.
TEST_F(EmulatorTest, TheNoonlitPackageInstallsWithAndWithoutARunningScreen)
{
    const std::filesystem::path bin = std::filesystem::path(NOONLIT_EMU).parent_path();
    auto tool = [&](std::vector<std::string> args) {
        args[0] = (bin / args[0]).string();
        return RunToolProgram(args, 60);
    };
    const std::vector<std::string> install {"noonlit-device", "install", NOONLIT_PACKAGE, "--from",
                                            bin.parent_path().string()};
    ToolRun created = tool({"noonlit-device", "create"});
    ASSERT_EQ(0, created.status) << created.err;
    ToolRun headless = tool(install);
    ASSERT_EQ(0, headless.status) << headless.out << headless.err;
    EXPECT_NE(std::string::npos, headless.err.find("closed with OK")) << headless.err;
    EXPECT_NE(std::string::npos, ReadDeviceLog("dialog").find("press 1 on 500")) << ReadDeviceLog("dialog");

    std::string printed;
    ASSERT_EQ(0, Emu({"boot"}, &printed)) << printed;
    ToolRun onScreen;
    std::thread installing([&] { onScreen = tool(install); });
    bool open = false;
    for (int i = 0; i < 3000 && !open; ++i) {
        const std::string log = ReadDeviceLog("dialog");
        open = std::count(log.begin(), log.end(), '\n') > 3 && log.rfind("open 500") > log.rfind("end 500");
        if (!open)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(open) << ReadDeviceLog("dialog");
    EXPECT_EQ(0, Emu({"press", "1"}, &printed)) << printed;
    installing.join();
    EXPECT_EQ(0, onScreen.status) << onScreen.out << onScreen.err;
    EXPECT_NE(std::string::npos, onScreen.err.find("waits on the device's screen")) << onScreen.err;
    EXPECT_EQ(std::string::npos, onScreen.err.find("closed with OK")) << onScreen.err;
}

TEST_F(FreshDeviceTest, ToolChangesShowOnTheRunningScreen)
{
    std::vector<std::pair<int, int>> before = TextRows(ComposeDeviceScreen());
    const std::string aptReload = "gReloadData() - APT";
    const size_t aptReloads = ReloadsLogged(aptReload);
    ToolRun add = Tool({"noonlit-pim", "add", "appointment", "--subject", "회의", "--start", "2004-06-04T14:00",
                        "--minutes", "60"});
    ASSERT_EQ(0, add.status) << add.err;
    ASSERT_NO_FATAL_FAILURE(AdvanceUntilReloaded(aptReload, aptReloads));
    std::vector<std::pair<int, int>> added = TextRows(ScreenAfterChange(before));
    EXPECT_NE(before, added) << "the new appointment is not drawn";

    // A larger font makes the schedule's text lines taller.
    ToolRun set = Tool({"noonlit-settings", "set", "\\Program Files\\Noonlit\\VAro.dat", "schedule.fontSize=2"});
    ASSERT_EQ(0, set.status) << set.err;
    std::vector<std::pair<int, int>> larger = TextRows(ScreenAfterChange(added));
    auto inked = [](const std::vector<std::pair<int, int>>& rows) {
        int sum = 0;
        for (auto [first, last] : rows)
            sum += last - first + 1;
        return sum;
    };
    EXPECT_GT(inked(larger), inked(added));
    EXPECT_GT(larger.back().second, added.back().second);

    // A special lunar anniversary with a base year: its countdown and the days since the base
    // date, two more lines above the appointments.
    const std::string anniReload = "gReloadData() - ANNI";
    const size_t anniReloads = ReloadsLogged(anniReload);
    ToolRun anniversary = Tool({"noonlit-pim", "add", "anniversary", "어머니", "생신", "--date", "03-12", "--lunar",
                                "--year", "1958", "--special"});
    ASSERT_EQ(0, anniversary.status) << anniversary.err;
    ASSERT_NO_FATAL_FAILURE(AdvanceUntilReloaded(anniReload, anniReloads));
    std::vector<std::pair<int, int>> counted = TextRows(ScreenAfterChange(larger));
    EXPECT_GT(counted.size(), larger.size());
    EXPECT_GE(inked(counted), inked(larger) + 16);
}

} // namespace
