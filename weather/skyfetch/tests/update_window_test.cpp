// The progress window in the test's own process: what it draws while an update runs, its time
// limits on the device clock, the cancel button, and a store that cannot write.
#include "weather/skyfetch/update_window.h"

#include <chrono>
#include <thread>

#include "device/net/testing/loopback_server.h"
#include "device/net/winsock.h"
#include "device/testing/device_folder_test.h"
#include "weather/skyfetch/tests/skyfetch_test_support.h"
#include "weather/skyfetch/weather_update.h"

namespace {

using namespace skyfetch_test;
using Server = LoopbackServer;
using Texts = std::vector<std::u16string>;

// The lines a successful update draws, in this order. An update that ends early must show only the
// front part: one line without a reply header, two on a stalled body, three when storing fails.
const std::u16string kConnecting = u"▶ 연결 시도 중...";
const std::u16string kHeader = u"▶ 정보 초기화...";
const std::u16string kStored = u"▶ 데이더 다운로드...";
const std::u16string kDone = u"▶ 업데이트 완료!";

// Gives "left,top-right,bottom", so one string comparison checks all four edges and a failure
// prints them.
std::string Text(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom);
}

// The window lives on the test's own thread, so it reacts to posted messages only while Pump runs.
// The device clock is fixed in SetUp and moves only through AdvanceClock, which keeps the update's
// time limits independent of how long a test really takes.
class UpdateWindowTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        SetClockFixed(127000000000000000LL);
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
        m_oldModulePath = ProgramModulePath();
        // Must precede Open: the settings file is looked for beside the program, and kSettingsPath
        // lies in this folder.
        SetProgramModulePath(kProgramPath);
        m_before = OldSettingsImage();
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, m_before));
        MakeTodayTree();
    }
    void TearDown() override
    {
        // The update goes first, while the sockets and the module path it was started with are
        // still in place; a test stopped by a failed ASSERT may leave it running.
        m_update.reset();
        SetDeviceFileWriteFault(-1);
        SetProgramModulePath(m_oldModulePath);
        WSACleanup();
        DeviceFolderTest::TearDown();
    }

    // Opens the progress window as the program does, recording what it draws, against SERVER.
    void Open(Server& server)
    {
        ASSERT_TRUE(server.Listening());
        // Written before ReadSkyfetchSettings below, which hands the loopback address and port to
        // the update.
        SetSkyfetchSettings(u"127.0.0.1", u"127.0.0.1", server.Port());
        HINSTANCE instance = GetModuleHandleW(nullptr);
        ASSERT_TRUE(RegisterUpdateWindowClass(instance));
        m_update = std::make_unique<WeatherUpdate>(instance, UpdateMode::Manual,
                                                   ReadSkyfetchSettings());
        m_hwnd = CreateUpdateWindow(*m_update);
        ASSERT_NE(nullptr, m_hwnd);
        // Recording starts before the window is shown and painted, so the first status line is
        // caught too.
        m_drawn = RecordWindow(m_hwnd);
        ShowUpdateWindow(m_hwnd, SW_SHOW);
    }

    // Dispatches messages until the quit message (true) or MS of real time passed, or DONE.
    bool Pump(int ms, const std::function<bool()>& done = {})
    {
        // Measured in real time, as the device clock stands still. False means only that no quit
        // message came: it covers both DONE and the time running out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            // Removing WM_QUIT from the queue lets a test with several updates pump again for the
            // next one.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT)
                    return true;
                DispatchMessageW(&msg);
            }
            if (done && done())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The status lines drawn at (10, 36), one per change.
    Texts Statuses() const
    {
        Texts statuses;
        // Repaints draw the same status again, so only neighbouring repeats are dropped: A, A, B
        // gives A, B, while A, B, A would stay three entries.
        for (const DrawnText& text : m_drawn->Texts()) {
            if (text.pos.x == 10 && text.pos.y == 36 &&
                (statuses.empty() || statuses.back() != text.text))
                statuses.push_back(text.text);
        }
        return statuses;
    }

    std::u16string m_oldModulePath;
    std::vector<uint8_t> m_before;
    // The window works on this object by reference, so it has to outlive the window.
    std::unique_ptr<WeatherUpdate> m_update;
    HWND m_hwnd = nullptr;
    // Still readable after the window is destroyed, which is when the tests look at it.
    std::shared_ptr<DisplayList> m_drawn;
};

TEST_F(UpdateWindowTest, ShowsEachStepOfASuccessfulUpdateAndClosesByItself)
{
    Server server({Server::Send(Reply("HTTP/1.1 200 OK", WeekBody()), 200, 5), Server::Pause(100)});
    Open(server);

    RECT rc;
    ASSERT_TRUE(GetWindowRect(m_hwnd, &rc));
    EXPECT_EQ("45,115-195,205", Text(rc));
    HWND button = GetWindow(m_hwnd, GW_CHILD);
    ASSERT_NE(nullptr, button);
    WCHAR text[16] = {};
    GetWindowTextW(button, text, 16);
    EXPECT_EQ(u"취소", std::u16string(text));
    EXPECT_EQ(2, GetWindowLongW(button, GWL_ID));
    ASSERT_TRUE(GetWindowRect(button, &rc));
    // Screen coordinates: the window's origin (45, 115) plus the client position, so 45 + 30 = 75
    // and 115 + 60 = 175.
    EXPECT_EQ("75,175-165,195", Text(rc));   // client (30, 60)-(120, 80)

    ASSERT_TRUE(Pump(5000));
    EXPECT_EQ((Texts{kConnecting, kHeader, kStored, kDone}), Statuses());
    const DrawnText* title = m_drawn->FindText(u"날씨업데이트");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ("40,0-150,26", Text(title->layout));
    EXPECT_EQ(UINT{DT_VCENTER | DT_SINGLELINE}, title->flags);
    bool image = false;
    for (const DrawnBlit& blit : m_drawn->Blits())
        image |= blit.source == "IDB_BITMAP_SUM" && blit.dest.left == 1 && blit.dest.top == 1;
    EXPECT_TRUE(image) << "no title image at (1, 1)";
    bool separator = false;
    for (const DrawnLine& line : m_drawn->Lines()) {
        separator |= line.points.size() == 2 && line.points[0].x == 0 && line.points[0].y == 26 &&
                     line.points[1].x == 150 && line.points[1].y == 26;
    }
    EXPECT_TRUE(separator) << "no line across at y 26";

    EXPECT_FALSE(IsWindow(m_hwnd));
    // Exactly one notice, sent as the window is destroyed; the tests for failure and cancelling
    // expect the same one.
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    // Region 3 and period 2 survive from the old file, while the day records are replaced.
    EXPECT_EQ(StoredWeek(), WeatherOf(ReadDeviceBytes(kSettingsPath)));
}

TEST_F(UpdateWindowTest, GivesUpWithoutAHeaderAfterFifteenSecondsAndOnAStalledBody)
{
    struct Case { const char* what; std::vector<Server::Step> script; int limitMs; Texts shown; };
    // Announces 900 body bytes but brings 9, so the header is accepted and the body never
    // completes.
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n<WEATHER>";
    const Case cases[] = {
        {"no reply", {Server::Hold()}, 15000, {kConnecting}},
        {"stalled body", {Server::Send(header), Server::Hold()}, 60000, {kConnecting, kHeader}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceivedCodes().clear();
        Server server(c.script);
        Open(server);
        ASSERT_FALSE(server.FirstRequest(5000).empty());
        const std::u16string awaited = c.shown.back();
        // The clock may move only once the awaited status is reached; otherwise the wrong limit
        // could be the one running.
        ASSERT_FALSE(Pump(5000, [&] { return m_update->StatusText() == awaited; }));
        // One millisecond short of the limit, 14,999 of 15,000 for the first case, the window must
        // stay; the next millisecond closes it.
        AdvanceClock(c.limitMs - 1);
        EXPECT_FALSE(Pump(300));
        EXPECT_TRUE(IsWindow(m_hwnd));
        AdvanceClock(1);
        EXPECT_TRUE(Pump(5000));
        EXPECT_FALSE(IsWindow(m_hwnd));
        EXPECT_EQ(c.shown, Statuses());
        EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
        EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
        m_update.reset();
    }
}

TEST_F(UpdateWindowTest, TappingCancelEndsTheUpdate)
{
    Server server({Server::Hold()});
    Open(server);
    ASSERT_FALSE(server.FirstRequest(5000).empty());
    EXPECT_TRUE(m_update->Pending());
    // The centre of the button's screen rectangle (75, 175)-(165, 195).
    const POINT onButton = {120, 185};
    EXPECT_NE(nullptr, InjectStylus(StylusAction::Down, onButton));
    EXPECT_NE(nullptr, InjectStylus(StylusAction::Up, onButton));
    EXPECT_TRUE(Pump(5000));
    EXPECT_FALSE(IsWindow(m_hwnd));
    EXPECT_FALSE(m_update->Pending());
    EXPECT_EQ(Texts{kConnecting}, Statuses());
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
}

TEST_F(UpdateWindowTest, AStoreThatCannotWriteKeepsTheOldWeekAndClaimsNoSuccess)
{
    Server server({Server::Send(Reply("HTTP/1.1 200 OK", WeekBody())), Server::Pause(100)});
    Open(server);
    // Set only now, because SetUp had to write the settings file itself.
    SetDeviceFileWriteFault(0);
    EXPECT_TRUE(Pump(5000));
    // The third line appears even though the write fails; only the last one stands for a stored
    // week.
    EXPECT_EQ((Texts{kConnecting, kHeader, kStored}), Statuses());
    SetDeviceFileWriteFault(-1);
    EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
}

TEST_F(UpdateWindowTest, AFileThatIsNoSettingsFileIsLeftAsItIsAndNothingIsStored)
{
    std::vector<uint8_t> other(m_before.begin(), m_before.end());
    // Keeps the full length, so this file can be refused only for its content.
    other[0] ^= 0xFF;
    // The fourth file stops one byte before the owner section, leaving the weather section
    // incomplete.
    const std::vector<std::vector<uint8_t>> files = {
        {}, {1, 2, 3, 4}, std::vector<uint8_t>(100, 7),
        std::vector<uint8_t>(m_before.begin(), m_before.begin() + kEnvOwnerOffset - 1), other};
    for (const std::vector<uint8_t>& bytes : files) {
        DeleteFileW(kSettingsPath.c_str());
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, bytes));
        Server server({Server::Send(Reply("HTTP/1.1 200 OK", WeekBody())), Server::Pause(100)});
        Open(server);
        EXPECT_TRUE(Pump(5000));
        EXPECT_EQ((Texts{kConnecting, kHeader, kStored}), Statuses()) << bytes.size();
        EXPECT_EQ(bytes, ReadDeviceBytes(kSettingsPath)) << bytes.size();
        m_update.reset();
    }
}

} // namespace
