// device/win/tests/window_test_support.h: a recording window class and message pumping for the
// window manager's tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"

namespace wintest {

// Gives the window tests a class whose procedure records what it receives and then leaves the work
// to DefWindowProcW. Messages flow from Pump or a direct send into RecordingProc, through Note
// into one shared log, and back to the tests through Messages. The log is global to the process
// and guarded by LogLock, so windows on other threads can record too. WindowTest clears it and
// registers the class before each test.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message a recording window gets, in order (any thread).
inline std::vector<Seen>& Log()
{
    static std::vector<Seen> log;
    return log;
}
inline std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}

inline void Note(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::scoped_lock lock(LogLock());
    Log().push_back({hwnd, msg, wParam, lParam});
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Note(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Both ends of the range count. The result is a copy, so a test can walk it while more messages
// are recorded.
inline std::vector<Seen> Messages(UINT first, UINT last)
{
    std::scoped_lock lock(LogLock());
    std::vector<Seen> out;
    for (const Seen& s : Log())
        if (s.msg >= first && s.msg <= last)
            out.push_back(s);
    return out;
}

inline constexpr const char16_t* kClass = u"TestWindow";

// Dispatches what is waiting, without blocking; the number of messages dispatched.
inline int Pump()
{
    int n = 0;
    MSG msg;
    // The limit of 1000 ends the loop for a window that keeps producing messages, such as one that
    // does not validate in its paint.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && n < 1000) {
        DispatchMessageW(&msg);
        ++n;
    }
    return n;
}

class WindowTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        {
            std::scoped_lock lock(LogLock());
            Log().clear();
        }
        WNDCLASSW wc {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = kClass;
        // Window longs at offsets below 12 are therefore usable; the tests rely on 8 working and
        // 12 failing.
        wc.cbWndExtra = 12;
        ASSERT_NE(0, RegisterClassW(&wc)) << GetLastError();
    }

    // The id travels in the menu argument, which for a child window means its control id. A failed
    // creation is reported but does not stop the test, so the handle can be null.
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
              const char16_t* text = u"", int id = 0)
    {
        HWND hwnd = CreateWindowExW(0, kClass, text, style, x, y, w, h, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                    nullptr, nullptr);
        EXPECT_NE(nullptr, hwnd) << GetLastError();
        return hwnd;
    }
};

} // namespace wintest
