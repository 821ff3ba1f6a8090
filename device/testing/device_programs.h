// device/testing/device_programs.h: ending the host processes a test's device still runs. A program
// left running would outlive its test and hold the test's output open (it inherited stdout and
// stderr), so the test runner would wait for it until its time-out.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace devicetest {

// The processes of this user, this one aside, whose environment names the device in FOLDER or one
// below it: every program a device starts (and every program those start) carries
// NOONLIT_DEVICE=<its device folder>, and the tools a test runs on a folder of its own pass it on.
inline std::vector<pid_t> DeviceProcesses(const std::filesystem::path& folder)
{
    const std::string entry = "NOONLIT_DEVICE=" + folder.string();
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& proc : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = proc.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        if (pid == getpid())
            continue;
        std::ifstream environ(proc.path() / "environ", std::ios::binary);   // fails for others
        const std::string all((std::istreambuf_iterator<char>(environ)),
                              std::istreambuf_iterator<char>());
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\0', at);
            if (end == std::string::npos)
                end = all.size();
            const std::string_view variable(all.data() + at, end - at);
            if (variable.starts_with(entry) &&
                (variable.size() == entry.size() || variable[entry.size()] == '/')) {
                found.push_back(pid);
                break;
            }
            at = end + 1;
        }
    }
    return found;
}

// Whether PID has ended: gone, or a zombie (which holds no files or pipes any more).
inline bool HasEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t name = line.rfind(')');   // the state follows the parenthesised name
    return name == std::string::npos || line.compare(name + 1, 3, " Z ") == 0;
}

// Kills every process of the devices in and below FOLDER and waits up to 5 s for them to end.
// Returns the number it had to end (0 when the test let none outlive it).
inline size_t EndDevicePrograms(const std::filesystem::path& folder)
{
    if (folder.empty())
        return 0;
    const std::vector<pid_t> programs = DeviceProcesses(folder);
    for (pid_t pid : programs)
        kill(pid, SIGKILL);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (pid_t pid : programs)
        while (!HasEnded(pid) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return programs.size();
}

} // namespace devicetest
