// device/ipc/tests/ipc_peer_client.h: drives ipc_test_peer from a test.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/testing/child_process.h"
#include "device/win/window_api.h"

namespace ipctest {

// Commands go to the child as single lines, and Expect reads its output until a line starts with
// the wanted word. Lines that start with "got " are stored in m_got whenever they turn up, so
// Received can still match a message that was reported while another answer was awaited. Hex
// writes a handle as bare hexadecimal digits, the form the peer parses and AskHwnd reads back.
inline std::string Hex(HWND hwnd)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// Pumps this thread's messages while waiting, so the peer can send to windows of this test.
class Peer {
public:
    Peer() : m_child({IPC_TEST_PEER}) {}
    // "quit" lets the peer call StopDevice before it exits, and Wait holds the test until it has.
    // After Kill the child has already been waited for.
    ~Peer()
    {
        if (m_child.Started() && !m_killed) {
            m_child.WriteLine("quit");
            (void)m_child.Wait();
        }
    }

    bool Started() const { return m_child.Started(); }
    pid_t Pid() const { return m_child.Pid(); }

    // The rest of the first line that starts with PREFIX + " "; "got" lines are kept aside.
    std::optional<std::string> Ask(const std::string& command, const std::string& prefix)
    {
        if (!m_child.WriteLine(command))
            return std::nullopt;
        return Expect(prefix);
    }

    // Gives up after five seconds. Reading in slices of 10 ms lets Pump run in between; a peer
    // blocked in a send to this thread could not print its answer otherwise. Lines that are
    // neither "got" nor the wanted answer are discarded.
    std::optional<std::string> Expect(const std::string& prefix)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            std::optional<std::string> line = m_child.ReadLine(std::chrono::milliseconds(10));
            if (!line)
                continue;
            // There is no else: when PREFIX is "got", the line is stored and also returned, which
            // wakes Received.
            if (line->rfind("got ", 0) == 0)
                m_got.push_back(line->substr(4));
            if (line->rfind(prefix + " ", 0) == 0)
                return line->substr(prefix.size() + 1);
        }
        return std::nullopt;
    }

    // Null means either a timeout or the answer "hwnd 0".
    HWND AskHwnd(const std::string& command)
    {
        std::optional<std::string> h = Ask(command, "hwnd");
        return h ? reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(*h, nullptr, 16))) : nullptr;
    }

    // Waits until the peer reported receiving "MSG W L".
    bool Received(const std::string& message)
    {
        // Matches stay in m_got, so the same message can be found again. Each new "got" line
        // starts another five-second wait.
        for (;;) {
            for (const std::string& got : m_got)
                if (got == message)
                    return true;
            if (!Expect("got"))
                return false;
        }
    }

    // SIGKILL leaves the peer no chance to run StopDevice, so what it published stays behind.
    void Kill()
    {
        kill(m_child.Pid(), SIGKILL);
        (void)m_child.Wait();
        m_killed = true;
    }

private:
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    ChildProcess m_child;
    std::vector<std::string> m_got;
    bool m_killed = false;
};

} // namespace ipctest
