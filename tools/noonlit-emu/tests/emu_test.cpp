// The emulator on a new device: what noonlit-device create puts on it, booting the Today screen,
// an item's options opened and closed by the emulator's commands.
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/reg/registry.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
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

} // namespace
