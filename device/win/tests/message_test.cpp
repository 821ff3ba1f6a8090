// Sent and posted messages, the queue's order, cross-thread sends, the stylus peek, faults in
// window procedures.
#include <atomic>
#include <stdexcept>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "device/base/device_log.h"
#include "device/sys/device_clock.h"
#include "device/win/input.h"
#include "device/win/tests/window_test_support.h"

namespace {

using namespace wintest;

// Drives the message queue from both ends: messages are sent, posted, injected or made due by the
// clock, then taken out with PeekMessageW, GetMessageW or Pump. What arrived is read from the
// fixture's log, from the MSG itself, or from the answer of the special procedures AnsweringProc
// and ThrowingProc. A second thread with its own window and loop covers sends that cross threads,
// and its state comes back through atomics. The queue belongs to a thread, so the thread that
// creates a window must also pump for it.
class MessageFlow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // With the clock frozen a timer comes due through AdvanceClock alone, so real time spent
        // in a test cannot add a WM_TIMER.
        SetClockFixed(127000000000000000LL);
    }
};

TEST_F(MessageFlow, SentRunsAtOncePostedWaitsForTheLoop)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    SendMessageW(hwnd, WM_USER + 1, 1, 0);
    // The log already holds the message although nothing was pumped: SendMessageW called the
    // procedure directly.
    EXPECT_EQ(1u, Messages(WM_USER + 1, WM_USER + 1).size());
    ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 2, 2, 0));
    EXPECT_TRUE(Messages(WM_USER + 2, WM_USER + 2).empty());
    EXPECT_EQ(1, Pump());
    auto posted = Messages(WM_USER + 2, WM_USER + 2);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(2u, posted[0].wParam);
}

TEST_F(MessageFlow, QueueGivesPostedThenInputThenPaintThenTimer)
{
    HWND hwnd = Make(WS_VISIBLE, 0, 0, 100, 100);
    Pump();                                // the creation's paint
    ValidateRect(hwnd, nullptr);
    SetTimer(hwnd, 9, 100, nullptr);
    // The timer is made due first and the posted messages come last, the reverse of the expected
    // order, so arrival order cannot explain the result.
    AdvanceClock(100);
    InvalidateRect(hwnd, nullptr, FALSE);
    ASSERT_EQ(hwnd, InjectStylus(StylusAction::Down, POINT {5, 5}));
    PostMessageW(hwnd, WM_USER, 0, 0);
    PostMessageW(hwnd, WM_USER + 1, 0, 0);
    UINT order[6] = {};
    MSG msg;
    for (UINT& m : order) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        m = msg.message;
        // A paint stays pending until the window is validated, so without this dispatch WM_PAINT
        // would come again and the timer would not be reached.
        DispatchMessageW(&msg);            // the paint validates through DefWindowProcW
        // Five messages are expected for six slots; leaving at the timer avoids a sixth peek that
        // would fail on the empty queue.
        if (m == WM_TIMER)
            break;
    }
    EXPECT_EQ(WM_USER, order[0]);
    EXPECT_EQ(WM_USER + 1u, order[1]);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), order[2]);
    EXPECT_EQ(static_cast<UINT>(WM_PAINT), order[3]);
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), order[4]);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageFlow, StylusDownPeekLeavesTheTapInTheQueue)
{
    HWND hwnd = Make(WS_VISIBLE, 0, 0, 240, 320);
    Pump();
    PostMessageW(hwnd, WM_USER, 0, 0);
    MSG msg;
    // WM_USER is waiting, but the filter range leaves it out, so the peek finds nothing.
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    InjectStylus(StylusAction::Down, POINT {20, 30});
    // The second round proves that the first peek left the tap queued.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
        EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), msg.message);
        EXPECT_EQ(20, GET_X_LPARAM(msg.lParam));
        EXPECT_EQ(30, GET_Y_LPARAM(msg.lParam));
    }
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_USER, msg.message);       // the posted message still comes first
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), msg.message);
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
}

DWORD ThisThread()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

std::atomic<DWORD> s_handledOn {0};

// Runs on the thread that owns the window. WM_USER + 5 notes that thread and answers twice wParam,
// plus the reply of the window passed in lParam, if there is one; WM_USER + 6 is that reply, 100.
LRESULT CALLBACK AnsweringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 5) {
        s_handledOn = ThisThread();
        HWND back = reinterpret_cast<HWND>(lParam);
        LRESULT nested = back ? SendMessageW(back, WM_USER + 6, 0, 0) : 0;
        return static_cast<LRESULT>(wParam * 2) + nested;
    }
    if (msg == WM_USER + 7) {
        // Quit goes to the queue of the calling thread, so the test posts WM_USER + 7 to have the
        // worker call this itself.
        PostQuitMessage(3);
        return 0;
    }
    if (msg == WM_USER + 6)
        return 100;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(MessageFlow, SendToAnotherThreadRunsThereAndWaitsForTheAnswer)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = u"Answering";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND mine = CreateWindowExW(0, u"Answering", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    std::atomic<HWND> theirs {nullptr};
    std::atomic<DWORD> theirThread {0};
    std::atomic<int> exitCode {-1};
    std::thread worker([&] {
        theirThread = ThisThread();
        theirs = CreateWindowExW(0, u"Answering", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        // GetMessageW has returned 0 here, so msg is the WM_QUIT and its wParam is the code given
        // to PostQuitMessage.
        exitCode = static_cast<int>(msg.wParam);
        // A window can be destroyed only by the thread that created it, hence here and not after
        // the join.
        DestroyWindow(theirs);
    });
    // theirThread is stored before theirs, so once the handle is seen the thread id can be read
    // too.
    while (!theirs)
        std::this_thread::yield();
    // 21 * 2 = 42 with no window to call back; the next send passes mine and gets 42 + 100 = 142.
    EXPECT_EQ(42, SendMessageW(theirs, WM_USER + 5, 21, 0));
    EXPECT_EQ(theirThread.load(), s_handledOn.load());
    // The worker sends back to this thread while this thread waits: answered, no deadlock.
    EXPECT_EQ(142, SendMessageW(theirs, WM_USER + 5, 21, reinterpret_cast<LPARAM>(mine)));
    PostMessageW(theirs, WM_USER + 7, 0, 0);
    // The worker holds references to this function's locals, and exitCode is final only after it
    // ends.
    worker.join();
    EXPECT_EQ(3, exitCode.load());
    DestroyWindow(mine);
}

LRESULT CALLBACK ThrowingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER)
        throw std::runtime_error("broken handler");
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(MessageFlow, ExceptionFromAProcedureIsLoggedAndAnswersZero)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = ThrowingProc;
    wc.lpszClassName = u"Throwing";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND hwnd = CreateWindowExW(0, u"Throwing", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The same fault is tried through a send and then through the loop; Pump returning 1 shows
    // that the dispatch came back normally.
    EXPECT_EQ(0, SendMessageW(hwnd, WM_USER, 0, 0));
    PostMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(1, Pump());
    EXPECT_NE(std::string::npos, ReadDeviceLog("win").find("broken handler"));
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(MessageFlow, QuitEndsTheLoopWithItsCodeAfterPostedMessages)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    PostMessageW(hwnd, WM_USER, 0, 0);
    PostQuitMessage(5);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_USER, msg.message);
    // GetMessageW answers 0 for WM_QUIT but still fills msg. The quit waited behind the posted
    // message and is used up once read, so the last peek finds nothing.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(5u, msg.wParam);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageFlow, ThreadMessagesHaveNoWindow)
{
    PostMessageW(nullptr, WM_USER + 3, 1, 2);
    MSG msg;
    // This filter selects messages posted with a null window. With no procedure to call,
    // dispatching such a message answers 0.
    ASSERT_TRUE(PeekMessageW(&msg, HWND_THREAD_ONLY, 0, 0, PM_REMOVE));
    EXPECT_EQ(nullptr, msg.hwnd);
    EXPECT_EQ(WM_USER + 3u, msg.message);
    EXPECT_EQ(0, DispatchMessageW(&msg));
}

} // namespace
