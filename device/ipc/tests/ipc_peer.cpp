// ipc_test_peer: a second process of the device for the cross-process tests. It pumps its
// message queue and takes commands on stdin, one per line; it answers on stdout.
//   window CLASS TEXT           a visible top-level window; prints "hwnd H"
//   desktop                     DesktopExplorerWindow with three child levels; the third holds
//                               "OTHER" then "VARNOWSUN"; prints "hwnd H" of the top window
//   send H MSG W L              SendMessageW; prints "result R"
//   post H MSG W L              PostMessageW; prints "posted B"
//   find CLASS                  FindWindowW by class; prints "hwnd H"
//   register NAME               RegisterWindowMessageW; prints "number N"
//   watch DBNAME                opens the database with the first window as report window
//   colored X Y W H RGB         a visible top-level window filled with the colour (hex 0xBBGGRR),
//                               painted at once; prints "hwnd H"
//   settext TEXT                sets the first window's text; prints "done 1"
// WM_WININICHANGE and messages from WM_USER up that a window receives print "got MSG W L". WM_USER + 1 answers
// W + L; WM_USER + 2 first sends WM_USER + 1 (W = 5, L = 6) to the window W names and answers
// that result + 100. Numbers are decimal; handles are hexadecimal.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/db/object_store.h"
#include "device/gdi/gdi_api.h"
#include "device/ipc/desktop_window.h"
#include "device/win/window_api.h"

namespace {

std::vector<HWND> s_windows;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Hex(HWND hwnd)
{
    std::ostringstream out;
    out << std::hex << reinterpret_cast<uintptr_t>(hwnd);
    return out.str();
}

HWND ParseHwnd(const std::string& text)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(text, nullptr, 16)));
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER || msg == WM_WININICHANGE) {
        Say("got " + std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        if (msg == WM_USER + 1)
            return static_cast<LRESULT>(wParam + lParam);
        if (msg == WM_USER + 2)
            return SendMessageW(reinterpret_cast<HWND>(wParam), WM_USER + 1, 5, 6) + 100;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND Make(const std::u16string& cls, const std::u16string& text, HWND parent)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = cls.c_str();
    RegisterClassW(&wc);                   // already registered is fine
    DWORD style = WS_VISIBLE | (parent ? WS_CHILD : 0);
    return CreateWindowExW(0, cls.c_str(), text.c_str(), style, 0, 0, 240, 320, parent, nullptr,
                           nullptr, nullptr);
}

void Run(const std::string& line)
{
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "window") {
        std::string cls, text;
        in >> cls >> text;
        HWND hwnd = Make(Utf8ToWide(cls), Utf8ToWide(text), nullptr);
        s_windows.push_back(hwnd);
        Say("hwnd " + Hex(hwnd));
    } else if (cmd == "desktop") {
        HWND top = Make(u"DesktopExplorerWindow", u"Desktop", nullptr);
        HWND view = Make(u"PeerLevel", u"view", top);
        HWND host = Make(u"PeerLevel", u"host", view);
        Make(u"PeerLevel", u"OTHER", host);
        Make(u"PeerLevel", u"VARNOWSUN", host);
        s_windows.push_back(top);
        Say("hwnd " + Hex(top));
    } else if (cmd == "send" || cmd == "post") {
        std::string h;
        UINT msg = 0;
        WPARAM w = 0;
        LPARAM l = 0;
        in >> h >> msg >> w >> l;
        if (cmd == "send")
            Say("result " + std::to_string(SendMessageW(ParseHwnd(h), msg, w, l)));
        else
            Say("posted " + std::to_string(PostMessageW(ParseHwnd(h), msg, w, l)));
    } else if (cmd == "find") {
        std::string cls;
        in >> cls;
        std::u16string name = Utf8ToWide(cls);
        Say("hwnd " + Hex(FindWindowW(name.c_str(), nullptr)));
    } else if (cmd == "register") {
        std::string name;
        in >> name;
        std::u16string wide = Utf8ToWide(name);
        Say("number " + std::to_string(RegisterWindowMessageW(wide.c_str())));
    } else if (cmd == "watch") {
        std::string name;
        in >> name;
        std::u16string wide = Utf8ToWide(name);
        CEOID oid = 0;
        CENOTIFYREQUEST req {sizeof(CENOTIFYREQUEST), s_windows.at(0), 0, nullptr, 0};
        HANDLE h = CeOpenDatabaseEx(nullptr, &oid, wide.data(), 0, 0, &req);
        Say(std::string("watching ") + (h != INVALID_HANDLE_VALUE ? "1" : "0"));
    } else if (cmd == "colored") {
        int x = 0, y = 0, w = 0, h = 0;
        std::string color;
        in >> x >> y >> w >> h >> color;
        std::u16string cls = u"Colored" + Utf8ToWide(color);
        WNDCLASSW wc {};
        wc.lpfnWndProc = PeerProc;
        wc.lpszClassName = cls.c_str();
        wc.hbrBackground = CreateSolidBrush(static_cast<COLORREF>(std::stoul(color, nullptr, 16)));
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowExW(0, cls.c_str(), u"", WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        UpdateWindow(hwnd);
        s_windows.push_back(hwnd);
        Say("hwnd " + Hex(hwnd));
    } else if (cmd == "settext") {
        std::string text;
        in >> text;
        std::u16string wide = Utf8ToWide(text);
        SetWindowTextW(s_windows.at(0), wide.c_str());
        Say("done 1");
    }
}

} // namespace

int main()
{
    std::string pending;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        pollfd pfd {0, POLLIN, 0};
        if (poll(&pfd, 1, 10) <= 0)
            continue;
        char chunk[256];
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n <= 0)
            break;                         // stdin closed: finish
        pending.append(chunk, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (line == "quit") {
                StopDevice();
                return 0;
            }
            Run(line);
        }
    }
    StopDevice();
    return 0;
}
