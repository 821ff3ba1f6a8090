// COMMDLG.DLL's ChooseColor as the settings program calls it: loaded by name, answered from the
// queue with nobody at the screen, logged.
#include "device/ui/common_dialogs.h"

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

// Checks the colour dialog through the same steps a program takes: load the DLL by name, fetch its
// two entry points, fill a record and call. SetUp repeats the loading for each test, and Request
// builds a fresh record because a call can change its colour. Answers are queued before the call
// that uses them, and the results are checked in the record, the extended error and the log.
class ChooseColorTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The link file has to exist before LoadLibraryW looks for the DLL by its bare name.
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\COMMDLG.DLL", COMMDLG));
        m_module = LoadLibraryW(u"COMMDLG.DLL");
        ASSERT_NE(nullptr, m_module);
        m_choose = reinterpret_cast<PFNCHOOSECOLOR>(GetProcAddressW(m_module, u"ChooseColor"));
        m_error = reinterpret_cast<PFNCOMMDLGEXTENDEDERROR>(GetProcAddressW(m_module, u"CommDlgExtendedError"));
        ASSERT_NE(nullptr, m_choose);
        ASSERT_NE(nullptr, m_error);
    }
    void TearDown() override
    {
        // The library is released before the base class takes the device folder down, the reverse
        // of SetUp.
        FreeLibrary(m_module);
        DeviceFolderTest::TearDown();
    }

    // The frame colour button's call: owner, starting colour, sixteen custom colours.
    CHOOSECOLOR Request(COLORREF start, DWORD flags = CC_RGBINIT | CC_ANYCOLOR)
    {
        CHOOSECOLOR cc {};
        cc.lStructSize = sizeof cc;
        // No window is created for this handle; the number only has to reappear in the log as
        // owner=0x48.
        cc.hwndOwner = reinterpret_cast<HWND>(0x48);
        cc.rgbResult = start;
        // The record is returned by value but points at the fixture's array, which outlives each
        // call in a test.
        cc.lpCustColors = m_custom;
        cc.Flags = flags;
        return cc;
    }

    HMODULE m_module = nullptr;
    PFNCHOOSECOLOR m_choose = nullptr;
    PFNCOMMDLGEXTENDEDERROR m_error = nullptr;
    COLORREF m_custom[16] = {};
};

TEST_F(ChooseColorTest, AnswersFromTheQueueAndElseOkWithTheStartingColour)
{
    CHOOSECOLOR cc = Request(RGB(255, 0, 0));
    EXPECT_TRUE(m_choose(&cc));                         // nothing queued: OK, colour unchanged
    EXPECT_EQ(RGB(255, 0, 0), cc.rgbResult);

    // Two entries are queued together, so the next two calls also prove the order: first the
    // colour, then Cancel.
    ASSERT_TRUE(QueueChooseColorAnswer(RGB(0, 128, 255)));
    ASSERT_TRUE(QueueChooseColorCancel());
    cc = Request(RGB(255, 0, 0));
    EXPECT_TRUE(m_choose(&cc));
    EXPECT_EQ(RGB(0, 128, 255), cc.rgbResult);
    cc = Request(RGB(255, 0, 0));
    EXPECT_FALSE(m_choose(&cc));                        // Cancel: the record keeps its colour
    EXPECT_EQ(RGB(255, 0, 0), cc.rgbResult);
    // Cancelling is not an error, so the extended error stays 0 although the call returned FALSE.
    EXPECT_EQ(0u, m_error());

    cc = Request(RGB(9, 9, 9), CC_ANYCOLOR);            // without CC_RGBINIT it starts at black
    EXPECT_TRUE(m_choose(&cc));
    EXPECT_EQ(RGB(0, 0, 0), cc.rgbResult);

    std::string log = ReadDeviceLog("commdlg");
    // A COLORREF holds red in its low byte, so RGB(255, 0, 0) is logged as 0x0000FF. The flags 0x1
    // and 0x100 add up to 0x101.
    EXPECT_NE(std::string::npos, log.find("ChooseColor owner=0x48 flags=0x00000101 start=0x0000FF answer=OK 0x0000FF (none queued)")) << log;
    // The newline right after the colour shows that a queued answer carries no "(none queued)"
    // note.
    EXPECT_NE(std::string::npos, log.find("start=0x0000FF answer=OK 0xFF8000\n")) << log;
    EXPECT_NE(std::string::npos, log.find("answer=Cancel")) << log;
}

TEST_F(ChooseColorTest, RefusesABadRecord)
{
    CHOOSECOLOR cc = Request(RGB(1, 2, 3));
    // Any size other than that of the whole record would do; 12 is too small to hold it.
    cc.lStructSize = 12;
    EXPECT_FALSE(m_choose(&cc));
    EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), m_error());
    EXPECT_FALSE(m_choose(nullptr));
    EXPECT_EQ(static_cast<DWORD>(CDERR_INITIALIZATION), m_error());
    // Both calls were refused before anything was logged.
    EXPECT_TRUE(ReadDeviceLog("commdlg").empty());
}

} // namespace
