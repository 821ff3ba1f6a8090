// Tunewell as a device program: started as a process, driven through the emulator's dialog
// commands as a person would tap it, and checked by what the device keeps: the bytes of VAro.dat,
// the message boxes, the Today screen's reload request, the exit code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/gdi/surface.h"
#include "device/ipc/shared_surfaces.h"
#include "device/ipc/window_directory.h"
#include "device/platform/tests/picture_files.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/answer_queue.h"
#include "settings/tunewell/tests/tunewell_test_support.h"
#include "tools/noonlit-emu/emu_commands.h"

namespace {

using namespace tunewell_test;

int s_refreshes = 0;

// The settings file's bytes from OFFSET on.
std::vector<uint8_t> SectionNow(size_t offset)
{
    const std::vector<uint8_t> bytes = ReadDeviceBytes(kSettingsPath);
    return offset < bytes.size() ? std::vector<uint8_t>(bytes.begin() + long(offset), bytes.end())
                                 : std::vector<uint8_t>();
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_WININICHANGE && wParam == 0xF2)
        ++s_refreshes;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A settings file whose every section differs from the defaults, so that a rewrite shows.
std::vector<uint8_t> BusySettingsImage()
{
    std::vector<uint8_t> image = SettingsImageWithRegion(3);
    EnvItemList items {{{{2, 7, 1}, {1, 9, 0}, {3, 0, 1}, {5, 3, 1}, {4, 0, 0}}}};
    PutSection(image, kEnvItemListOffset, EncodeItemList(items));
    PutSection(image, kEnvScheduleOffset, EncodeSchedule({6, 0, 3, 2, 4, 1}));
    EnvOwner owner = DefaultOwner();
    CopyFieldText(owner.szText, u"홍길동");
    PutSection(image, kEnvOwnerOffset, EncodeOwner(owner));
    PutSection(image, kEnvAlarmOffset, EncodeAlarm({0}));
    return image;
}

class TunewellProgramTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "20000"));
        ASSERT_TRUE(WriteLinkFile(kProgramPath, TUNEWELL_PROGRAM));
        s_refreshes = 0;
        WNDCLASSW wc {};
        wc.lpfnWndProc = DesktopProc;
        wc.lpszClassName = u"DesktopExplorerWindow";
        ASSERT_NE(0, RegisterClassW(&wc));
        ASSERT_NE(nullptr, CreateWindowExW(0, wc.lpszClassName, u"Desktop", WS_VISIBLE, 0, 0, 240, 320,
                                           nullptr, nullptr, nullptr, nullptr));
    }

    // Starts Tunewell with COMMANDLINE and waits until its main dialog is open.
    void Start(const char16_t* commandLine = u"")
    {
        std::u16string line = commandLine;
        PROCESS_INFORMATION pi {};
        ASSERT_TRUE(CreateProcessW(kProgramPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &pi));
        CloseHandle(pi.hThread);
        m_process = pi.hProcess;
        ASSERT_TRUE(WaitForCount("dialog", "open 500", ++m_starts, 20000)) << ReadDeviceLog("dialog");
    }

    // Answers this thread's messages until Tunewell ends (at most 20 s); its exit code, or -1.
    int64_t WaitForExit()
    {
        for (int i = 0; i < 2000 && WaitForSingleObject(m_process, 10) == WAIT_TIMEOUT; ++i)
            Pump();
        Pump();
        DWORD code = 0;
        const bool ended = WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(m_process, &code);
        CloseHandle(m_process);
        m_process = nullptr;
        return ended ? int64_t {code} : -1;
    }

    void TearDown() override
    {
        if (m_process) {
            TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        DeviceFolderTest::TearDown();
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    static bool WaitForLog(const char* channel, const std::string& text, int ms)
    {
        return WaitForCount(channel, text, 1, ms);
    }

    // Waits until TEXT occurs COUNT times in the log CHANNEL.
    static bool WaitForCount(const char* channel, const std::string& text, int count, int ms)
    {
        for (int i = 0; i < ms / 10; ++i) {
            const std::string log = ReadDeviceLog(channel);
            int seen = 0;
            for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++seen;
            if (seen >= count)
                return true;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // One emulator command, which must succeed.
    static void Emu(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        const int code = RunEmulator(args, out, err);
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        ASSERT_EQ(0, code) << line << "\n" << out.str() << err.str();
    }
    static void Tab(int index) { Emu({"tab", std::to_string(index)}); }
    static void Press(int id) { Emu({"press", std::to_string(id)}); }
    static void Select(int id, const std::string& item) { Emu({"select", std::to_string(id), item}); }
    static void Check(int id, bool on) { Emu({"check", std::to_string(id), on ? "on" : "off"}); }
    // The front dialog's tree as the emulator prints it (TEXT) or as JSON.
    static std::string DialogText()
    {
        std::ostringstream out, err;
        EXPECT_EQ(0, RunEmulator({"dialog"}, out, err)) << err.str();
        return out.str();
    }
    static nlohmann::json DialogJson()
    {
        std::ostringstream out, err;
        EXPECT_EQ(0, RunEmulator({"dialog", "--json"}, out, err)) << err.str();
        return nlohmann::json::parse(out.str(), nullptr, false);
    }
    // Control ID of the dialog tree NODE (not the dialog itself).
    static nlohmann::json Control(const nlohmann::json& node, int id)
    {
        if (node.value("id", 0) == id && node.value("class", "") != "Dialog")
            return node;
        for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
            if (nlohmann::json found = Control(child, id); !found.is_null())
                return found;
        return nullptr;
    }
    // Whether a tree picker is among the device's top-level windows.
    static bool PickerShown()
    {
        for (const Ipc::DirectoryWindow& w : Ipc::TopLevelWindowsFrontFirst())
            if (w.info.text == u"이미지 선택" || w.info.text == u"프로그램 선택")
                return true;
        return false;
    }
    static void WaitForPicker(bool shown)
    {
        for (int i = 0; i < 1000 && PickerShown() != shown; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(shown, PickerShown());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Presses BUTTON, which opens a tree picker, and waits until the picker is in front.
    static void OpenPicker(int button)
    {
        Press(button);
        WaitForPicker(true);
    }
    // Presses BUTTON of the picker, which ends it, and waits until it is gone.
    static void ClosePicker(int button)
    {
        Press(button);
        WaitForPicker(false);
    }
    // A tap on the check box of ROW in the common page's section list (the page fitted at (3, 3)
    // of the tab control that fills the main dialog's client area, the list at (12, 20) in it,
    // rows of 16 pixels, the check box 2 pixels in).
    static void TapRowCheck(int row)
    {
        RECT rc {};
        bool found = false;
        for (const Ipc::DirectoryWindow& w : Ipc::TopLevelWindowsFrontFirst()) {
            if (!found && w.info.cls == u"Dialog" && w.info.text == u"투데이 환경설정") {
                rc = w.rect;
                found = true;
            }
        }
        ASSERT_TRUE(found);
        const int x = rc.left + 3 + 12 + 2 + 6;
        const int y = rc.top + 3 + 20 + row * 16 + 8;
        Emu({"tap", std::to_string(x), std::to_string(y)});
    }
    HANDLE m_process = nullptr;
    int m_starts = 0;
};

TEST_F(TunewellProgramTest, RefreshRequestUnlessTheCommandLineIsNoRefreshInAnyCase)
{
    struct Case { const char16_t* line; int button; int refreshes; };
    const Case cases[] = {
        {u"", IDOK, 1}, {u"", IDCANCEL, 1}, {u"-NOREFRESH", IDOK, 0}, {u"-norefresh", IDOK, 0},
        {u"-NoRefresh", IDCANCEL, 0}, {u"-NOREFRESH now", IDOK, 1},
    };
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, DefaultEnvFileImage(EnvCreator::SettingsProgram)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.line)));
        s_refreshes = 0;
        Start(c.line);
        Press(c.button);
        EXPECT_EQ(0, WaitForExit());
        EXPECT_EQ(c.refreshes, s_refreshes);
    }
}

TEST_F(TunewellProgramTest, OnlyTheWeatherTabOpenedRewritesTheItemListAndTheWeatherSection)
{
    std::vector<uint8_t> before = BusySettingsImage();
    EnvWeather weather = DecodeWeather(std::span<const uint8_t>(before).subspan(kEnvWeatherOffset));
    weather.nRegion = 20;                // not offered: "서울" is selected, which stores 1
    PutSection(before, kEnvWeatherOffset, EncodeWeather(weather));
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, before));
    Start(u"-NOREFRESH");
    Tab(2);
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());

    std::vector<uint8_t> expected = before;
    // The item list as page 502 writes it: heights 0, kinds and shown flags as they were.
    const EnvItemList items {{{{2, 0, 1}, {1, 0, 0}, {3, 0, 1}, {5, 0, 1}, {4, 0, 0}}}};
    PutSection(expected, kEnvItemListOffset, EncodeItemList(items));
    weather.nRegion = 1;                 // the forecast records stay as they were
    PutSection(expected, kEnvWeatherOffset, EncodeWeather(weather));
    EXPECT_EQ(expected, ReadDeviceBytes(kSettingsPath));
}

TEST_F(TunewellProgramTest, CancelAfterEditsOnSeveralPagesLeavesTheFileAsItWas)
{
    const std::vector<uint8_t> before = BusySettingsImage();
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, before));
    Start();
    TapRowCheck(0);
    Tab(1);
    Select(1004, "0");
    Tab(2);
    Select(1009, "5");
    Tab(5);
    Press(1047);
    Press(IDCANCEL);
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(before, ReadDeviceBytes(kSettingsPath));
}

TEST_F(TunewellProgramTest, ACorruptFileIsSaidAndReplacedByADefaultFile)
{
    std::vector<uint8_t> corrupt = BusySettingsImage();
    corrupt[5] = 2;                      // version 2
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, corrupt));
    Start(u"-NOREFRESH");
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    const std::string boxes = ReadDeviceLog("msgbox");
    EXPECT_NE(std::string::npos, boxes.find("환경 설정 파일이 아닙니다.")) << boxes;
    EXPECT_NE(std::string::npos, boxes.find("파일오류")) << boxes;
    EXPECT_EQ(DefaultEnvFileImage(EnvCreator::SettingsProgram), ReadDeviceBytes(kSettingsPath));
}

TEST_F(TunewellProgramTest, SectionRowsMoveKeepTheirTicksAndStopAtTheEnds)
{
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, BusySettingsImage()));
    Start(u"-NOREFRESH");
    Select(1011, "0");
    Press(1010);                          // the top row up: nothing
    Press(1012);                          // 날씨 down: below 일정 (unticked)
    Select(1011, "4");
    Press(1012);                          // the bottom row down: nothing
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    EnvItemList list = DefaultItemList();
    DecodeItemList(SectionNow(kEnvItemListOffset), list);
    const EnvItemList expected {{{{1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {5, 0, 1}, {4, 0, 0}}}};
    EXPECT_EQ(expected, list);
}

TEST_F(TunewellProgramTest, AllRowsUntickedStoreFiveHiddenEntriesAndKindSevenLosesItsRow)
{
    EnvItemList items = DefaultItemList();
    items.entries[1] = {7, 0, 1};
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, SettingsImageWith(kEnvItemListOffset, EncodeItemList(items))));
    Start(u"-NOREFRESH");
    for (int row = 0; row < 4; ++row)
        TapRowCheck(row);
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    EnvItemList list = DefaultItemList();
    DecodeItemList(SectionNow(kEnvItemListOffset), list);
    const EnvItemList expected {{{{3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {1, 0, 0}, {0, 0, 1}}}};
    EXPECT_EQ(expected, list);
}

TEST_F(TunewellProgramTest, SchedulePageStoresHeaderFlagsAndTheFixedEntriesOfUnofferedValues)
{
    struct Case { EnvSchedule stored; EnvSchedule saved; };
    const Case cases[] = {
        {{0, 1, 9, 1, 2, 2}, {2, 1, 4, 1, 2, 2}},   // date line; tap target 9 shows "일정[월]"
        {{3, 0, 0, 7, 9, 9}, {3, 0, 0, 1, 1, 2}},   // logo bit already set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dwHeaderFlags);
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, SettingsImageWith(kEnvScheduleOffset, EncodeSchedule(c.stored))));
        Start(u"-NOREFRESH");
        Tab(1);
        Press(IDOK);
        EXPECT_EQ(0, WaitForExit());
        EXPECT_EQ(c.saved, DecodeSchedule(SectionNow(kEnvScheduleOffset)));
    }
}

TEST_F(TunewellProgramTest, RestoreCopiesTheBackupAndEndsTheProgramWithoutPageWrites)
{
    const std::vector<uint8_t> backup = SettingsImageWithRegion(7);
    ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\설정.bak", backup));
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, BusySettingsImage()));
    Start();
    Tab(1);
    Select(1004, "2");                   // an edit that the restore drops
    Tab(0);
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\My Documents\\설정.bak"));
    Press(1004);
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(backup, ReadDeviceBytes(kSettingsPath));
    EXPECT_EQ(1, s_refreshes);
    EXPECT_NE(std::string::npos, ReadDeviceLog("msgbox").find("환경 설정 복원을 완료하였습니다"));
}

TEST_F(TunewellProgramTest, RestoreRefusesAPictureAndTheProgramGoesOn)
{
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    jpeg.resize(12537, 0);               // even the settings file's size
    ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\photo.bak", jpeg));
    const std::vector<uint8_t> before = BusySettingsImage();
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, before));
    Start(u"-NOREFRESH");
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\My Documents\\photo.bak"));
    Press(1004);
    ASSERT_TRUE(WaitForLog("msgbox", "환경 설정 백업 파일이 아닙니다.", 10000)) << ReadDeviceLog("msgbox");
    Tab(5);
    Press(1047);                         // the program goes on, and its writes still land
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    std::vector<uint8_t> expected = before;
    PutSection(expected, kEnvItemListOffset, EncodeItemList({{{{2, 0, 1}, {1, 0, 0}, {3, 0, 1}, {5, 0, 1}, {4, 0, 0}}}}));
    expected[kEnvAlarmOffset] = 1;
    EXPECT_EQ(expected, ReadDeviceBytes(kSettingsPath));
}

TEST_F(TunewellProgramTest, BackupCopiesTheFileAsLastWrittenAndTheSettingsStayUsable)
{
    const std::vector<uint8_t> before = BusySettingsImage();
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, before));
    Start(u"-NOREFRESH");
    Tab(5);
    Press(1047);                         // not in the backup: not yet written
    Tab(0);
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\My Documents\\backup"));
    Press(1005);
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(before, ReadDeviceBytes(u"\\My Documents\\backup"));
    const std::vector<uint8_t> after = ReadDeviceBytes(kSettingsPath);
    ASSERT_EQ(kEnvFileSize, after.size());
    EXPECT_EQ(1, DecodeAlarm(std::span<const uint8_t>(after).subspan(kEnvAlarmOffset)).bOneLine);
    EXPECT_TRUE(ReadDeviceLog("msgbox").empty()) << ReadDeviceLog("msgbox");
}

TEST_F(TunewellProgramTest, ASettingsFileHeldElsewhereGivesADialogWithoutTabs)
{
    const std::vector<uint8_t> before = BusySettingsImage();
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, before));
    DeviceFile holder;
    ASSERT_TRUE(holder.Open(kSettingsPath, DeviceFile::kModeRead | DeviceFile::kShareExclusive));
    Start(u"-NOREFRESH");
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    holder.Close();
    EXPECT_EQ(before, ReadDeviceBytes(kSettingsPath));
}

// The owner page: pictures at the size limit, the device's owner record, the frame colour, and
// "지정안함" in the picture picker.
class OwnerPageTest : public TunewellProgramTest {
protected:
    void SetUp() override
    {
        TunewellProgramTest::SetUp();
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\COMMDLG.DLL", COMMDLG_LIBRARY));
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\IMGDECMP.dll", IMGDECMP_LIBRARY));
    }
    // A tap on inner tab INDEX of the owner page (tabs 76 pixels wide at (2, 104) of the page).
    static void InnerTab(int index)
    {
        Emu({"tap", std::to_string(1 + 2 + 20 + index * 70), std::to_string(27 + 104 + 10)});
    }

    static void WriteOwner(const EnvOwner& owner, std::vector<uint8_t>& image)
    {
        image = SettingsImageWith(kEnvOwnerOffset, EncodeOwner(owner));
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, image));
    }
    static EnvOwner OwnerNow() { return DecodeOwner(SectionNow(kEnvOwnerOffset)); }
    static void SetOwnerRecord(const std::vector<uint8_t>& record)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Owner", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Owner", 0, REG_BINARY, record.data(), DWORD(record.size())));
        RegCloseKey(key);
    }
    // Opens the owner page over the picture BYTES stored at PATH (as the owner's picture) and
    // ends it with OK: whether the size message was shown. The stored path must be kept.
    bool SizeMessageForPicture(const char16_t* path, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(WriteDeviceBytes(path, bytes));
        EnvOwner owner = DefaultOwner();
        CopyFieldText(owner.szPicture, path);
        std::vector<uint8_t> image;
        WriteOwner(owner, image);
        const size_t boxes = ReadDeviceLog("msgbox").size();
        Start(u"-NOREFRESH");
        Tab(3);
        Press(IDOK);
        EXPECT_EQ(0, WaitForExit());
        const std::string shown = ReadDeviceLog("msgbox").substr(boxes);
        EXPECT_EQ(owner, OwnerNow());   // the path is kept either way
        return shown.find("이미지 크기는 512KB 이내로 해주십시오") != std::string::npos;
    }
};

TEST_F(OwnerPageTest, APictureOfExactly512KbIsTakenAndOneByteMoreIsRefusedWithTheMessage)
{
    struct Case { size_t bytes; bool refused; };
    for (const Case c : {Case {524288, false}, Case {524289, true}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.refused, SizeMessageForPicture(u"\\my documents\\big.jpg", std::vector<uint8_t>(c.bytes, 0)));
    }
}

// Pictures that cannot be shown: text, a bitmap cut after its header, and 100 MB. The page opens
// and ends normally, shows no picture and keeps the path; only the oversized one is said.
TEST_F(OwnerPageTest, APictureThatIsTextCutOrHugeShowsNothingAndKeepsThePath)
{
    std::vector<uint8_t> cutBitmap = {'B', 'M', 0x36, 0x75, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0,
                                      100, 0, 0, 0, 100, 0, 0, 0, 1, 0, 24, 0};
    const std::string text = "이것은 그림이 아닙니다\r\n";
    struct Case { const char* name; std::vector<uint8_t> bytes; bool said; };
    const Case cases[] = {
        {"text", std::vector<uint8_t>(text.begin(), text.end()), false},
        {"cut", cutBitmap, false},
        {"huge", std::vector<uint8_t>(100u << 20, 0xFF), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.said, SizeMessageForPicture(u"\\my documents\\odd.bmp", c.bytes));
    }
}

TEST_F(OwnerPageTest, OwnerInformationWithOnlyANameGivesOneLineAndAnOverlongRecordNothing)
{
    std::vector<uint8_t> record(768, 0);
    const std::u16string name = u"홍길동";
    std::copy_n(reinterpret_cast<const uint8_t*>(name.data()), name.size() * 2, record.begin());
    SetOwnerRecord(record);
    std::vector<uint8_t> image;
    WriteOwner(DefaultOwner(), image);
    Start(u"-NOREFRESH");
    Tab(3);
    InnerTab(1);
    Press(1033);
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(u"홍길동", std::u16string(FieldText(OwnerNow().szText)));

    std::vector<uint8_t> overlong(2000, 0x41);
    SetOwnerRecord(overlong);
    Start(u"-NOREFRESH");
    Tab(3);
    InnerTab(1);
    Press(1033);                         // more than 768 bytes: nothing changes
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(u"홍길동", std::u16string(FieldText(OwnerNow().szText)));
}

TEST_F(OwnerPageTest, TheFrameColourComesFromTheColourChooserAndNoneClearsThePicture)
{
    ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\me.jpg", {1, 2, 3}));
    EnvOwner owner = DefaultOwner();
    CopyFieldText(owner.szPicture, u"\\my documents\\me.jpg");
    std::vector<uint8_t> image;
    WriteOwner(owner, image);
    Start(u"-NOREFRESH");
    Tab(3);
    Emu({"answer", "color", "0x0000FF"});
    Press(1049);
    OpenPicker(1012);                    // the picture picker ...
    ClosePicker(1025);                   // ... "지정안함"
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    const EnvOwner saved = OwnerNow();
    EXPECT_EQ(0x0000FF, saved.crFrame);
    EXPECT_EQ(u"", std::u16string(FieldText(saved.szPicture)));
}

TEST_F(OwnerPageTest, ThePicturePickerGivesThePathFromTheRootAndRefusesAFolder)
{
    ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\Photo.JPG", {1, 2, 3}));
    ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\notes.txt", {1}));
    std::vector<uint8_t> image;
    WriteOwner(DefaultOwner(), image);
    Start(u"-NOREFRESH");
    Tab(3);
    OpenPicker(1012);
    Select(1001, "\\/My Documents/Photo.JPG");
    std::ostringstream tree, err;
    ASSERT_EQ(0, RunEmulator({"dialog"}, tree, err)) << err.str();
    EXPECT_EQ(std::string::npos, tree.str().find("notes.txt")) << tree.str();   // other extensions never
    ClosePicker(IDOK);
    OpenPicker(1012);
    Select(1001, "\\");                    // the root: "\", not a picture
    ClosePicker(IDOK);
    ASSERT_TRUE(WaitForLog("msgbox", "이미지는 BMP, GIF, JPG 형식만 가능합니다", 10000)) << ReadDeviceLog("msgbox");
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    // The folder choice emptied the box but not the picture chosen before it.
    EXPECT_EQ(u"\\my documents\\photo.jpg", std::u16string(FieldText(OwnerNow().szPicture)));
}

// The preview as the screen shows it: a 1,000 x 1,000 JPEG is fitted to 240 x 240 before its size
// of 50 % (120 x 120, cut 5 pixels above the capped height of 100) and framed on the left; 50 % of
// a 100 x 60 picture on the right covers x 185 to 235 of the page (50 x 30; the section is 39 high,
// so the cut at 39 - 5 takes its last row). The rectangles are what is drawn; pixels are read from
// the device's screen, the page's top-left at (1, 27).
TEST_F(OwnerPageTest, PicturesAreFittedThenSizedAndPlacedOnThePreview)
{
    constexpr int kPageX = 1, kPageY = 27;
    constexpr uint32_t kFill = 0xFFFFCC, kFrame = 0xFF0000, kPicture = 0x2050E0;
    struct Case { const char* name; int width, height, left, frame; RECT picture; };
    const Case cases[] = {
        {"1000 x 1000 on the left, framed", 1000, 1000, 1, 1, {5, 5, 125, 95}},
        {"100 x 60 on the right", 100, 60, 0, 0, {185, 5, 235, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\p.jpg",
                                     picturetest::MakeJpeg(c.width, c.height, [](int, int) { return kPicture; })));
        EnvOwner owner = DefaultOwner();
        CopyFieldText(owner.szPicture, u"\\my documents\\p.jpg");
        owner.nPictureSize = 50;
        owner.bPictureLeft = c.left;
        owner.bFrame = c.frame;
        owner.crFrame = 0x0000FF;
        std::vector<uint8_t> image;
        WriteOwner(owner, image);
        Start(u"-NOREFRESH");
        Tab(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Surface screen = ComposeDeviceScreen();
        auto at = [&](int x, int y) { return screen.Get(kPageX + x, kPageY + y); };
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
                    return false;
            return true;
        };
        const RECT& r = c.picture;
        const int midY = (r.top + r.bottom) / 2, midX = (r.left + r.right) / 2;
        // The picture fills its rectangle (right and bottom edges excluded); the frame's two
        // outlines lie on its left and top columns and on the lines just past its right and bottom
        // edges, each with a second one a pixel further out.
        for (int x = r.left + 1; x < r.right - 1; ++x)
            EXPECT_TRUE(near(kPicture, at(x, midY))) << x;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            EXPECT_TRUE(near(kPicture, at(midX, y))) << y;
        if (c.frame) {
            for (int x : {int(r.left) - 1, int(r.left), int(r.right), int(r.right) + 1})
                EXPECT_EQ(kFrame, at(x, midY)) << x;
            for (int y : {int(r.top) - 1, int(r.top), int(r.bottom), int(r.bottom) + 1})
                EXPECT_EQ(kFrame, at(midX, y)) << y;
            EXPECT_TRUE(near(kPicture, at(r.right - 1, midY)));
            EXPECT_EQ(kFill, at(r.right + 2, midY));
            EXPECT_EQ(kFill, at(r.left - 2, midY));
            EXPECT_EQ(kFill, at(midX, r.bottom + 2));
        } else {
            EXPECT_TRUE(near(kPicture, at(r.left, midY)));
            EXPECT_TRUE(near(kPicture, at(r.right - 1, midY)));
            EXPECT_TRUE(near(kPicture, at(midX, r.bottom - 1)));
            EXPECT_EQ(kFill, at(r.left - 1, midY));
            EXPECT_EQ(kFill, at(midX, r.bottom));
            if (r.right == 235) {
                EXPECT_EQ(0x000000u, at(r.right, midY));   // the preview box's right edge
            }
        }
        EXPECT_EQ(0x000000u, at(0, 0));        // the preview's own box
        Press(IDOK);
        EXPECT_EQ(0, WaitForExit());
    }
}

// The picture picker over a folder of 10,000 files and an empty one: opening the picker reads only
// the root; each folder is read when it is opened, an empty folder then loses its expand button,
// and closing a folder drops its items until the next opening. The files are made on the host
// side of the device folder, as a card reader would leave them.
TEST_F(OwnerPageTest, ThePickerReadsFoldersWhenOpenedAndAnEmptyFolderLosesItsButton)
{
    const std::filesystem::path documents = DeviceRootFolder() / "My Documents";
    std::filesystem::create_directories(documents / "Many");
    std::filesystem::create_directories(documents / "Empty");
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%05d.%s", i, i % 10 ? "jpg" : "txt");
        std::ofstream(documents / "Many" / name) << "x";
    }
    std::vector<uint8_t> image;
    WriteOwner(DefaultOwner(), image);
    Start(u"-NOREFRESH");
    Tab(3);
    OpenPicker(1012);
    auto tree = [] { return Control(DialogJson(), 1001); };
    auto item = [](const nlohmann::json& items, const std::string& text) {
        for (const nlohmann::json& i : items)
            if (i.value("text", "") == text)
                return i;
        return nlohmann::json();
    };
    nlohmann::json root = tree()["items"][0];
    EXPECT_EQ("\\", root.value("text", ""));
    EXPECT_TRUE(root.value("button", false));
    EXPECT_FALSE(root.contains("items"));               // nothing read yet

    Emu({"expand", "1001", "\\/My Documents"});
    nlohmann::json folders = item(tree()["items"][0]["items"], "My Documents")["items"];
    ASSERT_EQ(2u, folders.size()) << folders.dump();
    for (const char* name : {"Empty", "Many"}) {
        EXPECT_TRUE(item(folders, name).value("button", false)) << name;
        EXPECT_FALSE(item(folders, name).contains("items")) << name;
    }

    Emu({"expand", "1001", "\\/My Documents/Empty"});
    const nlohmann::json empty = item(item(tree()["items"][0]["items"], "My Documents")["items"], "Empty");
    EXPECT_FALSE(empty.value("button", true)) << empty.dump();
    const std::string text = DialogText();
    EXPECT_NE(std::string::npos, text.find("Empty\n")) << text;   // printed without [+] or [-]
    EXPECT_NE(std::string::npos, text.find("Many [+]\n")) << text;

    Emu({"expand", "1001", "\\/My Documents/Many"});
    nlohmann::json many = item(item(tree()["items"][0]["items"], "My Documents")["items"], "Many");
    ASSERT_EQ(9000u, many["items"].size());             // the pictures only, in name order
    EXPECT_EQ("p00001.jpg", many["items"][0].value("text", ""));
    EXPECT_EQ("p09999.jpg", many["items"][8999].value("text", ""));
    Emu({"expand", "--close", "1001", "\\/My Documents/Many"});
    Emu({"expand", "1001", "\\/My Documents/Many"});
    many = item(item(tree()["items"][0]["items"], "My Documents")["items"], "Many");
    EXPECT_EQ(9000u, many["items"].size());             // read again, not doubled
    Select(1001, "\\/My Documents/Many/p04321.jpg");
    ClosePicker(IDOK);
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(u"\\my documents\\many\\p04321.jpg", std::u16string(FieldText(OwnerNow().szPicture)));
}

// The shortcut page: the icon row of large icons and the program picker.
class ShortcutPageTest : public TunewellProgramTest {
protected:
    static EnvShortcuts Stored(bool small, int count)
    {
        EnvShortcuts s = DefaultShortcuts();
        s.bSmallIcons = small;
        s.nCount = count;
        for (int i = 0; i < count; ++i) {
            const std::string path = "\\windows\\p" + std::to_string(i) + ".exe";
            CopyFieldText(s.slots[size_t(i)].szPath, std::u16string(path.begin(), path.end()));
        }
        return s;
    }
    static void WriteShortcuts(const EnvShortcuts& s)
    {
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, SettingsImageWith(kEnvShortcutsOffset, EncodeShortcutsInFull(s))));
    }
    static EnvShortcuts ShortcutsNow() { return DecodeShortcuts(SectionNow(kEnvShortcutsOffset)); }
    static std::u16string PathOf(const EnvShortcuts& s, int i) { return std::u16string(FieldText(s.slots[size_t(i)].szPath)); }
    // A tap on large icon INDEX of the page's icon row.
    static void TapLargeIcon(int index)
    {
        Emu({"tap", std::to_string(1 + 4 + index * 40 + 16), std::to_string(27 + 3 + 16)});
    }
};

TEST_F(ShortcutPageTest, SevenLargeIconsDrawSixAndTheSixthMovesOnlyBack)
{
    WriteShortcuts(Stored(false, 7));
    Start(u"-NOREFRESH");
    Tab(4);
    TapLargeIcon(5);
    Press(1042);                         // "▶" keeps the sixth large icon where it is
    Press(1041);                         // "◀" swaps it with the fifth
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    const EnvShortcuts s = ShortcutsNow();
    ASSERT_EQ(7, s.nCount);
    EXPECT_EQ(u"\\windows\\p5.exe", PathOf(s, 4));
    EXPECT_EQ(u"\\windows\\p4.exe", PathOf(s, 5));
    EXPECT_EQ(u"\\windows\\p6.exe", PathOf(s, 6));
}

// Start menu shortcuts that are garbage or 1 MB long: the garbage has no target and is left out of
// the program list; the long one is read from its first line and can be added. The list is used
// as a person does: a tap drops it down, a tap on a row picks it. A quoted target with arguments
// and an icon part gives the lower-cased program, the arguments with their blank, and the icon.
TEST_F(ShortcutPageTest, TheProgramListDropsDownAndItsRowsGiveTheShortcuts)
{
    for (const char16_t* folder : {u"\\Windows", u"\\Windows\\Start Menu", u"\\Windows\\Start Menu\\Programs"})
        CreateDirectoryW(folder, nullptr);
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    ASSERT_TRUE(WriteDeviceBytes(u"\\Windows\\Start Menu\\Programs\\junk.lnk", garbage));
    const std::string head = "16#\\Windows\\big.exe";
    std::vector<uint8_t> big(head.begin(), head.end());
    big.resize(1u << 20, ' ');
    ASSERT_TRUE(WriteDeviceBytes(u"\\Windows\\Start Menu\\Programs\\big.lnk", big));
    ASSERT_TRUE(WriteDeviceBytes(u"\\Windows\\Start Menu\\Programs\\Notes.exe", {0}));
    const std::string foo = "22#\"\\Windows\\Foo.EXE\" -s?\\windows\\a.dll,3";
    ASSERT_TRUE(WriteDeviceBytes(u"\\Windows\\Start Menu\\Foo.lnk", std::vector<uint8_t>(foo.begin(), foo.end())));
    WriteShortcuts(Stored(false, 1));
    Start(u"-NOREFRESH");
    Tab(4);
    EXPECT_TRUE(Control(DialogJson(), 1035).value("dropped", nlohmann::json()).is_null());
    auto pick = [&](const std::string& row, const std::u16string& target) {
        Emu({"tap", "113", "179"});      // the program list, inside the "추가" frame, drops down
        const nlohmann::json list = Control(DialogJson(), 1035);
        const nlohmann::json dropped = list.value("dropped", nlohmann::json());
        ASSERT_TRUE(dropped.is_object()) << list.dump();
        EXPECT_EQ(0, dropped.value("top", -1));
        EXPECT_EQ(std::min<int>(8, int(list["items"].size())), dropped.value("rows", 0));
        const std::string text = DialogText();
        EXPECT_NE(std::string::npos, text.find("> 0: ◆ 시작메뉴")) << text;
        EXPECT_EQ(std::string::npos, text.find("junk")) << text;
        Select(1035, row);               // a tap on the row, scrolled into the list first
        const nlohmann::json after = DialogJson();
        EXPECT_TRUE(Control(after, 1035).value("dropped", nlohmann::json()).is_null());
        EXPECT_EQ(row, Control(after, 1035)["items"][Control(after, 1035).value("selection", 0)].get<std::string>());
        EXPECT_EQ(WideToUtf8(target), Control(after, 1039).value("text", ""));
        Press(1036);
    };
    pick("  Foo", u"\\windows\\foo.exe");
    pick("  Notes", u"\\Windows\\Start Menu\\Programs\\Notes.exe");
    pick("  big", u"\\windows\\big.exe");
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    const EnvShortcuts s = ShortcutsNow();
    ASSERT_EQ(4, s.nCount);
    EXPECT_EQ(u"\\windows\\foo.exe", PathOf(s, 1));
    EXPECT_EQ(u" -s", std::u16string(FieldText(s.slots[1].szArgs)));
    EXPECT_EQ(u"\\windows\\a.dll", std::u16string(FieldText(s.slots[1].szIconFile)));
    EXPECT_EQ(3, s.slots[1].nIconIndex);
    EXPECT_EQ(u"\\windows\\big.exe", PathOf(s, 3));
}

TEST_F(ShortcutPageTest, AddingWithoutASelectionReplacesTheSixthLargeIcon)
{
    ASSERT_TRUE(WriteDeviceBytes(u"\\Windows\\Notes.EXE", {0}));
    WriteShortcuts(Stored(false, 6));
    Start(u"-NOREFRESH");
    Tab(4);
    OpenPicker(1037);
    Select(1001, "\\/Windows/Notes.EXE");
    ClosePicker(IDOK);
    Press(1036);
    Press(IDOK);
    EXPECT_EQ(0, WaitForExit());
    const EnvShortcuts s = ShortcutsNow();
    ASSERT_EQ(6, s.nCount);
    EXPECT_EQ(u"\\windows\\notes.exe", PathOf(s, 5));
    EXPECT_EQ(u"\\windows\\p4.exe", PathOf(s, 4));
}

} // namespace
