// tools/stand-ins/planner_stand_in.cpp: the planner and map program stand-ins.
#include "tools/stand-ins/planner_stand_in.h"

#include <algorithm>
#include <string>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/handle_table.h"
#include "device/gdi/gdi_api.h"
#include "device/sys/shared_memory.h"
#include "device/win/window_api.h"

namespace {

// Runs a single-window program that shows and logs the last command line it received. A start
// first looks for a window of its class: if there is one, it passes its line through the shared
// block, sends the registered message and ends; otherwise it creates the window and pumps
// messages. The running copy reads the block inside the window procedure, while the sender still
// holds it. s_planner carries the state between these steps, because the window procedure receives
// no context of its own.
constexpr WPARAM kCommandWaits = 0x1043A;
constexpr DWORD kSharedBytes = 1024;

struct Planner {
    const PlannerKind* kind = nullptr;
    UINT message = 0;                  // "MSGVARNOWAPP"
    std::u16string last;               // the last command line, shown in the window
};

Planner s_planner;

// The command line waiting at the start of "DLSHARED" (at most 511 characters and a terminator).
std::u16string ReadShared()
{
    // Creating a mapping under a name that exists opens the existing block, so this sees the
    // sender's text. With no sender, a new zero-filled block reads as an empty line.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSharedBytes, u"DLSHARED");
    if (!mapping)
        return {};
    std::u16string text;
    if (const auto* view = static_cast<const char16_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))) {
        size_t n = 0;
        // 1024 bytes hold 512 characters; stopping at 511 keeps the scan inside the block even
        // without a terminator.
        while (n < kSharedBytes / 2 - 1 && view[n])
            ++n;
        text.assign(view, n);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return text;
}

// Hands TEXT to the running copy through "DLSHARED", holding the block while the copy reads it
// (the block goes when its last holder lets go).
void HandOver(HWND running, const std::u16string& text)
{
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSharedBytes, u"DLSHARED");
    if (!mapping)
        return;
    if (auto* view = static_cast<char16_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))) {
        size_t n = std::min(text.size(), static_cast<size_t>(kSharedBytes / 2 - 1));
        std::copy_n(text.data(), n, view);
        view[n] = 0;
        // SendMessageW returns only after the other copy has handled the message, so the block
        // must stay mapped until then. A posted message could arrive after the block is gone.
        SendMessageW(running, s_planner.message, kCommandWaits, 0);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
}

void Log(const std::string& what, const std::u16string& line)
{
    WriteDeviceLog(s_planner.kind->channel, what + ": " + WideToUtf8(line));
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    // The window class has no background brush, so the old text is cleared here before the new
    // line is drawn.
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(hdc, TRANSPARENT);
    std::u16string title = s_planner.kind->title;
    TextOutW(hdc, 6, 30, title.c_str(), static_cast<int>(title.size()));
    TextOutW(hdc, 6, 50, s_planner.last.c_str(), static_cast<int>(s_planner.last.size()));
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PlannerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A registered message gets its number at run time and cannot be a case label. The second test
    // keeps a failed registration, which gives 0, from catching WM_NULL.
    if (msg == s_planner.message && s_planner.message) {
        if (wParam == kCommandWaits) {
            s_planner.last = ReadShared();
            Log("shared", s_planner.last);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    switch (msg) {
    case WM_PAINT:   OnPaint(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int RunPlannerStandIn(const PlannerKind& kind, HINSTANCE instance, LPWSTR commandLine)
{
    // Kind, line and message must be set before anything below: Log, HandOver and the window
    // procedure all read them. Only the pointer to kind is kept, so the caller's object must
    // outlive the run.
    s_planner.kind = &kind;
    s_planner.last = commandLine ? commandLine : u"";
    s_planner.message = RegisterWindowMessageW(u"MSGVARNOWAPP");
    Log("start", s_planner.last);
    if (HWND running = FindWindowW(kind.windowClass, nullptr)) {
        HandOver(running, s_planner.last);
        // Setting the lowest bit of the handle is the Pocket PC convention for also bringing
        // forward windows that the found one owns.
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
        return 0;
    }
    WNDCLASSW wc {};
    wc.lpfnWndProc = PlannerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kind.windowClass;
    if (!RegisterClassW(&wc))
        return 1;
    HWND hwnd = CreateWindowExW(0, kind.windowClass, kind.title, WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd)
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
