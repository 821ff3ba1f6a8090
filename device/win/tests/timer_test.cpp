// Window and thread timers in virtual time.
#include <atomic>
#include <thread>

#include "device/sys/device_clock.h"
#include "device/win/tests/window_test_support.h"

namespace {

using namespace wintest;

// Sets window and thread timers against a clock that moves when a test calls AdvanceClock, so
// periods of minutes are checked without waiting. An advance makes a timer due; its WM_TIMER shows
// up when the queue is next read, which is why each step pumps or peeks before it counts. Timers
// with a procedure are checked through s_fired, the others through the message log.
class Timers : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetClockFixed(127000000000000000LL);
    }
    // Counts WM_TIMER messages of any id and window since SetUp cleared the log.
    int Timers36() { return static_cast<int>(Messages(WM_TIMER, WM_TIMER).size()); }
};

TEST_F(Timers, WindowTimerFiresWhenVirtualTimeReachesItsPeriod)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    ASSERT_EQ(36u, SetTimer(hwnd, 36, 600000, nullptr));
    Pump();
    // One millisecond short of the period nothing may fire; the next advance by 1 reaches 600000
    // exactly.
    AdvanceClock(599999);
    Pump();
    EXPECT_EQ(0, Timers36());
    AdvanceClock(1);
    Pump();
    ASSERT_EQ(1, Timers36());
    auto seen = Messages(WM_TIMER, WM_TIMER);
    EXPECT_EQ(hwnd, seen[0].hwnd);
    EXPECT_EQ(36u, seen[0].wParam);
    // Five periods pass without a read of the queue and give one message, not five; missed periods
    // are not made up later either.
    AdvanceClock(600000 * 5);              // a long jump fires once
    Pump();
    EXPECT_EQ(2, Timers36());
    AdvanceClock(600000);
    Pump();
    EXPECT_EQ(3, Timers36());
    ASSERT_TRUE(KillTimer(hwnd, 36));
    AdvanceClock(600000);
    Pump();
    EXPECT_EQ(3, Timers36());
    EXPECT_FALSE(KillTimer(hwnd, 36));
}

TEST_F(Timers, SettingAgainRestartsThePeriod)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    SetTimer(hwnd, 1, 1000, nullptr);
    AdvanceClock(900);
    // Using the same window and id replaces the timer. At the first check 1800 ms have passed
    // since the first call but 900 since this one, so it is not due; 100 more complete the period.
    SetTimer(hwnd, 1, 1000, nullptr);
    AdvanceClock(900);
    Pump();
    EXPECT_EQ(0, Timers36());
    AdvanceClock(100);
    Pump();
    EXPECT_EQ(1, Timers36());
}

std::vector<UINT_PTR> s_fired;

void CALLBACK OnThreadTimer(HWND hwnd, UINT msg, UINT_PTR id, DWORD)
{
    EXPECT_EQ(nullptr, hwnd);
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg);
    s_fired.push_back(id);
}

TEST_F(Timers, ThreadTimerGetsANewIdAndCallsItsProcedureWhenDispatched)
{
    s_fired.clear();
    UINT_PTR a = SetTimer(nullptr, 77, 1000, OnThreadTimer);
    UINT_PTR b = SetTimer(nullptr, 77, 1000, OnThreadTimer);
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_NE(a, b);                       // the id asked for is ignored
    // With b gone, a alone can fire, so the list below must hold exactly one id.
    ASSERT_TRUE(KillTimer(nullptr, b));
    AdvanceClock(1000);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
    EXPECT_TRUE(s_fired.empty());          // only dispatching calls it
    DispatchMessageW(&msg);
    EXPECT_EQ(std::vector<UINT_PTR> {a}, s_fired);
    KillTimer(nullptr, a);
}

TEST_F(Timers, WaitingLoopWakesWhenAnotherThreadAdvancesTheClock)
{
    std::atomic<bool> ready {false};
    std::atomic<UINT_PTR> got {0};
    std::thread worker([&] {
        // The window is made on the worker because a timer's messages go to the queue of the
        // window's thread.
        HWND hwnd = Make(0, 0, 0, 10, 10);
        SetTimer(hwnd, 5, 60000, nullptr);
        // Set after SetTimer on purpose: if the clock moved before the timer existed, its period
        // would start late and the worker would wait forever.
        ready = true;
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message == WM_TIMER)
            got = msg.wParam;
        DestroyWindow(hwnd);
    });
    while (!ready)
        std::this_thread::yield();
    // The worker may already be blocked in GetMessageW, so the advance itself has to wake it;
    // otherwise join would hang.
    AdvanceClock(60000);
    worker.join();
    EXPECT_EQ(5u, got.load());
}

} // namespace
