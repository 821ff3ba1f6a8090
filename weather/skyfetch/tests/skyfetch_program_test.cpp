// Skyfetch as a device program: started through its link file against loopback weather servers,
// checked by what the device keeps: the settings file, the message box log, the code the Today
// item window got, the exit code.
#include <chrono>
#include <thread>

#include "device/base/device_log.h"
#include "device/net/testing/loopback_server.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "settings/envfile/env_file.h"
#include "weather/skyfetch/tests/skyfetch_test_support.h"

namespace {

using namespace skyfetch_test;
using Server = LoopbackServer;

// A host name with an empty label: the resolver refuses it without asking any server.
constexpr const char16_t* kNoSuchHost = u"no..such.host";

// Each line of the message box log from its type on (without time, process and owner).
std::vector<std::string> BoxesWithoutOwner(const std::string& log)
{
    std::vector<std::string> boxes;
    size_t from = 0;
    // Only lines closed by a newline are taken; an unfinished tail is left out.
    for (size_t end = log.find('\n'); end != std::string::npos; end = log.find('\n', from)) {
        const std::string line = log.substr(from, end - from);
        const size_t type = line.find("type=");
        // A line without a type is kept whole, so an unexpected entry shows up in the comparison
        // instead of vanishing.
        boxes.push_back(type == std::string::npos ? line : line.substr(type));
        from = end + 1;
    }
    return boxes;
}

// Each test starts from the same settings image and runs Skyfetch as a process of its own, while
// the test thread keeps the Today windows and answers their messages.
class SkyfetchProgramTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The clock stands at a set value, so the retry tests decide with AdvanceClock when the 30
        // seconds pass.
        SetClockFixed(127000000000000000LL);
        ASSERT_TRUE(WriteLinkFile(kProgramPath, SKYFETCH_PROGRAM));
        m_before = OldSettingsImage();
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, m_before));
        MakeTodayTree();
    }

    // Starts Skyfetch with COMMANDLINE; the process handle.
    HANDLE Start(const char16_t* commandLine)
    {
        // CreateProcessW may write into its command line, so it gets a copy that can be changed.
        std::u16string line = commandLine;
        PROCESS_INFORMATION pi {};
        EXPECT_TRUE(CreateProcessW(kProgramPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, nullptr, &pi));
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }

    // Answers this thread's messages until PROCESS ends (at most 8 s); its exit code, or -1.
    static int64_t WaitForExit(HANDLE process)
    {
        // The thread must handle messages while it waits: a message sent from another process to
        // one of its windows is delivered only then, and the sender would otherwise be stuck. 800
        // waits of 10 ms make the 8 s.
        for (int i = 0; i < 800 && WaitForSingleObject(process, 10) == WAIT_TIMEOUT; ++i)
            Pump();
        // Takes in what arrived between the last round and the end of the process, before a test
        // looks at the received codes.
        Pump();
        DWORD code = 0;
        const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0 &&
                           GetExitCodeProcess(process, &code);
        CloseHandle(process);
        // The wider type keeps -1 apart from every exit code: 0xFFFFFFFF would come back as
        // 4294967295.
        return ended ? int64_t{code} : -1;
    }

    int64_t Run(const char16_t* commandLine) { return WaitForExit(Start(commandLine)); }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    // The running progress window, waited for up to 5 s.
    static HWND WaitForWindow()
    {
        HWND hwnd = nullptr;
        for (int i = 0; i < 2000 && !(hwnd = FindWindowW(u"TWUdt", nullptr)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return hwnd;
    }

    // Waits up to 20 s for COUNT message boxes in the log; the log.
    static std::string WaitForBoxes(size_t count)
    {
        std::string log;
        // On a timeout the log is returned as it stands, so the caller has to check the count
        // itself.
        for (int i = 0; i < 2000; ++i) {
            log = ReadDeviceLog("msgbox");
            if (Lines(log) >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return log;
    }

    static size_t Lines(const std::string& text)
    {
        // An entry counts once its newline is written, so a half-written one is not taken for a
        // box.
        return std::count(text.begin(), text.end(), '\n');
    }

    // The settings file's bytes as SetUp wrote them, the reference for each test that expects
    // nothing stored.
    std::vector<uint8_t> m_before;
};

TEST_F(SkyfetchProgramTest, StoresTheWeekInTheWeatherSectionAndTellsTheTodayItem)
{
    Server server({Server::Send(Reply("HTTP/1.1 200 OK", WeekBody())), Server::Pause(100)});
    ASSERT_TRUE(server.Listening());
    SetSkyfetchSettings(u"127.0.0.1", u"127.0.0.1", server.Port());

    EXPECT_EQ(0, Run(u"AUTOSYNC"));

    const std::string request = server.FirstRequest(1000);
    // Position 0 means the request begins with this line; region 3 comes from the settings image
    // and is checked again in the stored record.
    EXPECT_EQ(0u, request.find("GET /pda/PIN/Weather/weather_download.asp?ZID=3 HTTP/1.1\r\n"));
    EXPECT_NE(std::string::npos, request.find("\r\nHost: 127.0.0.1\r\n"));
    const std::vector<uint8_t> file = ReadDeviceBytes(kSettingsPath);   // released again
    ExpectOnlyWeatherChanged(m_before, file);
    const EnvWeather stored = WeatherOf(file);
    const EnvWeather expected = StoredWeek();
    EXPECT_EQ(3, stored.nRegion);
    EXPECT_EQ(2, stored.nPeriod);
    for (int i = 0; i < kEnvWeatherDays; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected.days[i], stored.days[i]);
    }
    // Comparing the whole list also catches a code that is told twice.
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    EXPECT_EQ("", ReadDeviceLog("msgbox"));
}

TEST_F(SkyfetchProgramTest, BadRepliesKeepTheStoredWeather)
{
    struct Case { const char* what; std::string reply; };
    const std::string week = WeekBody();
    // Most cases stop at a different check: 404 at the status word, the two length cases at
    // HeaderRejected, the syntax error at BodyError. The zero length reply is 38 bytes, enough for
    // the 32 the status check waits for. The last one announces 5000 bytes and relies on the week
    // being shorter.
    const Case cases[] = {
        {"404", Reply("HTTP/1.1 404 Not Found", week)},
        {"no length", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + week},
        {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"syntax error", Reply("HTTP/1.1 200 OK", "<WEATHER><DATE>2004-12-12</DATE><TL>")},
        {"no weather block", Reply("HTTP/1.1 200 OK", "<html>busy</html>\r\n")},
        {"closed early", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + week},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is shared by the cases; without clearing it, the second case would find two
        // codes.
        ReceivedCodes().clear();
        Server server({Server::Send(c.reply), Server::Pause(100)});
        ASSERT_TRUE(server.Listening());
        SetSkyfetchSettings(u"127.0.0.1", u"127.0.0.1", server.Port());
        EXPECT_EQ(0, Run(u""));
        // One connection shows that a failed reply ends the update without a retry, even in manual
        // mode.
        EXPECT_EQ(1, server.Connections());
        EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
        // The Today item is told although nothing was stored.
        EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    }
    EXPECT_EQ("", ReadDeviceLog("msgbox"));
}

TEST_F(SkyfetchProgramTest, StartsByModeNetworkAndRunningCopy)
{
    Server server({Server::Send(Reply("HTTP/1.1 200 OK", WeekBody())), Server::Pause(100)});
    ASSERT_TRUE(server.Listening());

    // Automatic mode without a network: nothing on the screen, nothing asked, nothing told.
    SetSkyfetchSettings(kNoSuchHost, u"127.0.0.1", server.Port());
    // The web host fails to resolve, and automatic mode then returns before a window is made.
    EXPECT_EQ(0, Run(u"AUTOSYNC"));
    EXPECT_EQ("", ReadDeviceLog("msgbox"));

    // Any other command line is manual mode, which asks; No ends it.
    ASSERT_TRUE(QueueMessageBoxAnswer(IDNO));
    // The argument is compared with case, so the small letters select manual mode.
    EXPECT_EQ(0, Run(u"autosync"));
    // Type 4 is MB_YESNO and answer 7 is IDNO.
    EXPECT_EQ(std::vector<std::string>{"type=0x00000004 caption=\"날씨업데이트\" text=\"인터넷에 "
                                       "연결되어 있지 않습니다. \\r\\n계속 진행하시겠습니까?\" "
                                       "answer=7"},
              BoxesWithoutOwner(ReadDeviceLog("msgbox")));
    // The weather server was reachable all along, so zero connections show that both starts ended
    // at the web host check.
    EXPECT_EQ(0, server.Connections());
    EXPECT_EQ(std::vector<WPARAM>{}, ReceivedCodes());

    // Yes goes on with the update.
    EXPECT_EQ(0, Run(u""));
    // The log still holds the box answered No, so two lines mean one new box. Any answer but IDNO
    // lets the program go on.
    EXPECT_EQ(2u, Lines(ReadDeviceLog("msgbox")));
    EXPECT_EQ(1, server.Connections());
    EXPECT_EQ(StoredWeek(), WeatherOf(ReadDeviceBytes(kSettingsPath)));
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());

    // A start while a progress window is open ends at once.
    WNDCLASSW wc {};
    // A plain window is enough to play the running copy, because Skyfetch looks for the class name
    // alone.
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TWUdt";
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND running = CreateWindowExW(0, u"TWUdt", nullptr, WS_VISIBLE, 45, 115, 150, 90, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, running);
    // The web host resolves again, so only the open window can be what stops this start.
    SetSkyfetchSettings(u"127.0.0.1", u"127.0.0.1", server.Port());
    EXPECT_EQ(0, Run(u"AUTOSYNC"));
    // Both counts still come from the start before; this one added nothing.
    EXPECT_EQ(1, server.Connections());
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    // Left open, this window would make later starts in this process's tests end at once.
    DestroyWindow(running);
}

TEST_F(SkyfetchProgramTest, CancelWhileConnectedKeepsTheWeatherAndReleasesTheFile)
{
    Server server({Server::Hold()});
    ASSERT_TRUE(server.Listening());
    SetSkyfetchSettings(u"127.0.0.1", u"127.0.0.1", server.Port());
    HANDLE process = Start(u"");
    HWND window = WaitForWindow();
    ASSERT_NE(nullptr, window);
    // Waiting for the request makes sure the cancel comes after the connection is made, not during
    // start-up.
    ASSERT_FALSE(server.FirstRequest(5000).empty());

    // The settings file is held while the window is open: the Today item cannot read it.
    EnvFile reader;
    EXPECT_FALSE(reader.OpenPath(kSettingsPath, EnvOpener::TodayItemWeather));
    EXPECT_EQ(std::vector<WPARAM>{}, ReceivedCodes());

    // Id 2 is the cancel button and the high word 0 is BN_CLICKED, the same command a tap gives.
    // It is posted, so this thread does not wait for the window to handle it.
    EXPECT_TRUE(PostMessageW(window, WM_COMMAND, MAKEWPARAM(2, 0), 0));
    EXPECT_EQ(0, WaitForExit(process));
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    // The same open now succeeds, which shows that the refusal above came from the running
    // program's hold on the file.
    EXPECT_TRUE(reader.OpenPath(kSettingsPath, EnvOpener::TodayItemWeather));
    reader.Close();
    EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
    EXPECT_EQ(nullptr, FindWindowW(u"TWUdt", nullptr));
}

TEST_F(SkyfetchProgramTest, UnknownWeatherServerIsReportedAtEveryRetryUntilCancelled)
{
    // The web host resolves, so start-up passes and only the lookup of the weather server fails.
    SetSkyfetchSettings(u"127.0.0.1", kNoSuchHost, 80);
    // Type 0x30 is a warning icon with an OK button, and answer 1 is IDOK.
    const std::string box = "type=0x00000030 caption=\"인터넷연결 불가\" "
                            "text=\"Varnow (no..such.host) 서버를 찾을 수 없습니다\" answer=1";
    HANDLE process = Start(u"");
    HWND window = WaitForWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(1u, Lines(WaitForBoxes(1)));
    // One millisecond short of the retry time: 29,999 must bring no new box, and the 1 added below
    // must.
    AdvanceClock(29999);
    // A real pause, as the fixed clock does not move by itself; it gives a retry that came too
    // early time to show its box.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(1u, Lines(ReadDeviceLog("msgbox")));
    AdvanceClock(1);
    ASSERT_EQ(2u, Lines(WaitForBoxes(2)));
    AdvanceClock(30000);
    ASSERT_EQ(3u, Lines(WaitForBoxes(3)));

    // Manual mode is still running after three failures, so the test has to cancel it.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(2, 0), 0);
    EXPECT_EQ(0, WaitForExit(process));
    EXPECT_EQ(std::vector<std::string>(3, box), BoxesWithoutOwner(ReadDeviceLog("msgbox")));
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
}

TEST_F(SkyfetchProgramTest, AutomaticUpdateGivesUpAfterThreeFailedAttempts)
{
    SetSkyfetchSettings(u"127.0.0.1", kNoSuchHost, 80);
    HANDLE process = Start(u"AUTOSYNC");
    // Each advance waits for the box of the attempt before it, so the clock moves only after that
    // attempt has failed.
    ASSERT_EQ(1u, Lines(WaitForBoxes(1)));
    AdvanceClock(30000);
    ASSERT_EQ(2u, Lines(WaitForBoxes(2)));
    AdvanceClock(30000);
    ASSERT_EQ(3u, Lines(WaitForBoxes(3)));
    // The third failure alone does not end the program; it is still there after 200 ms of real
    // time.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(process, 200));
    AdvanceClock(30000);                   // the retry timer finds three attempts failed
    EXPECT_EQ(0, WaitForExit(process));
    // Still three boxes: the last timer ended the program without a fourth attempt.
    EXPECT_EQ(3u, Lines(ReadDeviceLog("msgbox")));
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
    EXPECT_EQ(m_before, ReadDeviceBytes(kSettingsPath));
}

TEST_F(SkyfetchProgramTest, WithoutASettingsFileTheUpdateRunsForRegionOneAndStoresNothing)
{
    ASSERT_TRUE(DeleteFileW(kSettingsPath.c_str()));
    Server server({Server::Send(Reply("HTTP/1.1 200 OK", WeekBody())), Server::Pause(100)});
    ASSERT_TRUE(server.Listening());
    SetSkyfetchSettings(u"127.0.0.1", u"127.0.0.1", server.Port());
    EXPECT_EQ(0, Run(u"AUTOSYNC"));
    // The blank after the 1 keeps regions such as 10 from matching.
    EXPECT_EQ(0u,
              server.FirstRequest(1000).find("GET /pda/PIN/Weather/weather_download.asp?ZID=1 "));
    // The update must not create the missing settings file.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(kSettingsPath.c_str()));
    EXPECT_EQ(std::vector<WPARAM>{1090}, ReceivedCodes());
}

} // namespace
