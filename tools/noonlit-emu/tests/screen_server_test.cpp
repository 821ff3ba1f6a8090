// The live screen's server on a real device folder over loopback HTTP: frames follow surface
// changes (and only changes), log lines arrive as events, input reaches the window under the
// stylus and the front window, and refusals come from the server itself.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "device/base/device_log.h"
#include "device/gdi/gdi_api.h"
#include "device/ipc/shared_surfaces.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"
#include "tools/noonlit-emu/emu_commands.h"
#include "tools/noonlit-emu/serve/screen_server.h"

namespace {

// Puts one solid-coloured window on the device screen and checks what the server reports about it
// over HTTP. The test thread owns the window: Repaint changes s_color and paints at once, while
// Pump dispatches the input the server delivers and PaintedProc records it in s_seen. EventStream
// collects server events on a second thread, so a test can act and then wait for the matching
// text. Both globals outlive a test, so SetUp resets them.
COLORREF s_color = RGB(0xFF, 0, 0);
std::vector<MSG> s_seen;                   // input the window got

LRESULT CALLBACK PaintedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the window; without it WM_PAINT would keep coming back.
        HDC hdc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(s_color);
        RECT rc {0, 0, 100, 50};
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
        s_seen.push_back(MSG {hwnd, msg, wParam, lParam, 0, {}});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The text of an /events stream, read on a thread of its own until the test ends.
class EventStream {
public:
    // Get blocks for as long as the stream is open, hence the separate thread. It starts in the
    // constructor body, when all the members it uses exist.
    explicit EventStream(int port) : m_client("127.0.0.1", port)
    {
        m_thread = std::thread([this] {
            m_client.Get("/events", [this](const char* data, size_t size) {
                std::scoped_lock lock(m_lock);
                m_text.append(data, size);
                m_grew.notify_all();
                // Returning false makes the client end the request, which covers data that arrives
                // after the destructor has set m_done.
                return !m_done;
            });
        });
    }
    // The order matters: m_done first, then stop() to break a read that is waiting for data, then
    // join. The thread uses the members, so it must be over before they are destroyed. The lock is
    // released before join because the receiver needs it to finish.
    ~EventStream()
    {
        {
            std::scoped_lock lock(m_lock);
            m_done = true;
        }
        m_client.stop();
        m_thread.join();
    }
    // Searches everything received since the stream opened, so text that came before the call
    // counts too. Gives up after 20 seconds and returns false.
    bool WaitFor(const std::string& part)
    {
        std::unique_lock lock(m_lock);
        return m_grew.wait_for(lock, std::chrono::seconds(20), [&] { return m_text.find(part) != std::string::npos; });
    }

private:
    httplib::Client m_client;
    std::mutex m_lock;
    std::condition_variable m_grew;
    std::string m_text;
    bool m_done = false;
    std::thread m_thread;
};

class ScreenServerTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        s_seen.clear();
        s_color = RGB(0xFF, 0, 0);
        WNDCLASSW wc {};
        wc.lpfnWndProc = PaintedProc;
        wc.lpszClassName = u"Painted";
        // A class left registered by an earlier test would make RegisterClassW fail.
        UnregisterClassW(u"Painted", nullptr);
        ASSERT_NE(0, RegisterClassW(&wc));
        // Covers x 20 to 119 and y 30 to 79 on the screen; the stylus test relies on these
        // numbers.
        m_hwnd = CreateWindowExW(0, u"Painted", u"", WS_VISIBLE, 20, 30, 100, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hwnd);
        // Paints now, so the red window is already drawn before a test starts the server.
        UpdateWindow(m_hwnd);
    }
    void TearDown() override
    {
        // The server goes first, while the window and the device folder it works on still exist.
        m_server.reset();
        DestroyWindow(m_hwnd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // a publish under way ends
        DeviceFolderTest::TearDown();
    }
    int Serve(const std::string& token = {})
    {
        m_server = std::make_unique<ScreenServer>();
        std::string reason;
        // Port 0 lets the system pick a free port, which Port() then reports. An empty token is
        // the default.
        EXPECT_TRUE(m_server->Start(ServeAccess {"127.0.0.1", 0, token}, reason)) << reason;
        return m_server->Port();
    }
    // UpdateWindow sends WM_PAINT directly, so PaintedProc has drawn the new colour when this
    // returns.
    void Repaint(COLORREF color)
    {
        s_color = color;
        InvalidateRect(m_hwnd, nullptr, TRUE);
        UpdateWindow(m_hwnd);
    }
    // Waits up to about 2 seconds (200 rounds of 10 ms) for the first recorded input. s_seen must
    // be empty on entry, otherwise the loop ends without dispatching anything.
    static void Pump()
    {
        MSG msg;
        for (int i = 0; i < 200 && s_seen.empty(); ++i) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    HWND m_hwnd = nullptr;
    std::unique_ptr<ScreenServer> m_server;
};

TEST_F(ScreenServerTest, FramesFollowSurfaceChangesAndLogLinesArriveAsEvents)
{
    int port = Serve();
    EXPECT_EQ(1u, m_server->Frame());
    EventStream events(port);
    ASSERT_TRUE(events.WaitFor("\"frame\":1"));          // the stream opens with the current frame

    Repaint(RGB(0, 0, 0xFF));
    ASSERT_TRUE(events.WaitFor("\"frame\":2"));
    httplib::Client client("127.0.0.1", port);
    auto png = client.Get("/screen.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(200, png->status);
    EXPECT_EQ("image/png", png->get_header_value("Content-Type"));
    // Composed here from the published surfaces and compared byte for byte, so nothing may repaint
    // between the request and this line.
    std::vector<uint8_t> expected = EncodePng(ComposePublishedScreen());
    EXPECT_EQ(std::string(expected.begin(), expected.end()), png->body);

    // The same pixels again make no frame; the next change is frame 3.
    Repaint(RGB(0, 0, 0xFF));
    // Written after the repaint, the log line serves as a marker: once it arrives, the frame
    // number is checked to be still 2.
    WriteDeviceLog("msgbox", "눈 오는 날");
    ASSERT_TRUE(events.WaitFor("\"channel\":\"msgbox\""));
    ASSERT_TRUE(events.WaitFor("눈 오는 날"));
    EXPECT_EQ(2u, m_server->Frame());
    Repaint(RGB(0, 0xFF, 0));
    ASSERT_TRUE(events.WaitFor("\"frame\":3"));
}

TEST_F(ScreenServerTest, StylusAndKeysReachTheirWindows)
{
    int port = Serve();
    httplib::Client client("127.0.0.1", port);
    // The window starts at 20,30, so screen point 25,40 becomes 5,10 in its own coordinates.
    auto down = client.Post("/stylus", R"({"action":"down","x":25,"y":40})", "application/json");
    ASSERT_TRUE(down);
    EXPECT_EQ(R"({"taken":true})", down->body);
    Pump();
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), s_seen[0].message);
    EXPECT_EQ(5, static_cast<SHORT>(LOWORD(s_seen[0].lParam)));     // the window's own coordinates
    EXPECT_EQ(10, static_cast<SHORT>(HIWORD(s_seen[0].lParam)));

    // Needed before the next Pump, which would return at once with the old click still recorded.
    s_seen.clear();
    auto key = client.Post("/key", R"({"key":"down"})", "application/json");
    ASSERT_TRUE(key);
    EXPECT_EQ(200, key->status);
    Pump();
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), s_seen[0].message);
    EXPECT_EQ(static_cast<WPARAM>(VK_DOWN), s_seen[0].wParam);

    auto nothing = client.Post("/stylus", R"({"action":"down","x":200,"y":300})", "application/json");
    ASSERT_TRUE(nothing);
    EXPECT_EQ(R"({"taken":false})", nothing->body);       // no window there
}

TEST_F(ScreenServerTest, TheServerRefusesWhatTheRulesRefuse)
{
    const std::string token = "00112233445566778899aabbccddeeff";
    int port = Serve(token);
    httplib::Client client("127.0.0.1", port);
    auto noToken = client.Get("/");
    ASSERT_TRUE(noToken);
    EXPECT_EQ(401, noToken->status);
    // A refusal is an ordinary finished response, so this Get returns instead of staying on an
    // open stream.
    auto events = client.Get("/events");
    ASSERT_TRUE(events);
    EXPECT_EQ(401, events->status);
    auto page = client.Get(("/?token=" + token).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(200, page->status);
    EXPECT_NE(std::string::npos, page->body.find("EventSource"));
    // The token is right here; the foreign Host header alone causes the 403.
    auto foreign = client.Get(("/?token=" + token).c_str(), httplib::Headers {{"Host", "evil.example"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(403, foreign->status);
    // A body of 71680 bytes with a valid token and a real path, so its size is the only ground for
    // refusal.
    auto huge = client.Post(("/key?token=" + token).c_str(), std::string(70 * 1024, 'x'), "application/json");
    ASSERT_TRUE(huge);
    EXPECT_EQ(413, huge->status);
    // Carries the token so that the answer is 404 and not 401.
    auto nowhere = client.Get(("/nowhere?token=" + token).c_str());
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(404, nowhere->status);
}

} // namespace

namespace {

using ServeCommandLine = DeviceFolderTest;

TEST_F(ServeCommandLine, RefusesBadPortsAndAddressesBeforeServing)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {"serve", "--port", "70000"}, {"serve", "--port", "x"}, {"serve", "--listen", "localhost"},
             {"serve", "--listen", "300.1.2.3"}, {"serve", "--listen", "0.0.0.0"}, {"serve", "--listen", "::"},
             {"serve", "extra"}}) {
        SCOPED_TRACE(args.back());
        std::ostringstream out, err;
        EXPECT_EQ(2, RunEmulator(args, out, err));
        EXPECT_FALSE(err.str().empty());
    }
    // The refused commands must not leave the screen marked as watched.
    EXPECT_FALSE(ScreenIsWatched());
}

} // namespace
