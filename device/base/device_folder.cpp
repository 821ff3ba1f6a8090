// device/base/device_folder.cpp: the device folder of this process and the stop hooks.
#include "device/base/device_folder.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps this process's one device folder behind a mutex, chosen explicitly in StartDevice or
// lazily in DeviceFolder, and derives the root, run and log paths from it. An empty path means no
// device is in use. Stopping runs the registered hooks first and clears the path afterwards; the
// hooks stay registered for later stops.
struct DeviceState {
    std::mutex lock;                              // guards all members
    std::filesystem::path folder;                 // empty: not chosen yet
    std::vector<std::function<void()>> stopHooks;
};

DeviceState& State()
{
    // Never deleted, so late callers can still use the state while static objects are being
    // destroyed at exit.
    static DeviceState* state = new DeviceState;
    return *state;
}

std::filesystem::path DefaultFolder()
{
    if (const char* env = std::getenv("NOONLIT_DEVICE"); env && *env)
        return env;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/noonlit/device";
    return std::filesystem::temp_directory_path() / ("noonlit-device-" + std::to_string(getuid()));
}

bool MakeStructure(const std::filesystem::path& folder)
{
    for (const char* sub : {"root/Windows", "root/Program Files", "root/My Documents", "root/Temp",
                            "root/Storage Card", "run", "log"}) {
        if (!MakePrivateFolders(folder / sub))
            return false;
    }
    return true;
}

} // namespace

bool MakePrivateFolders(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec);
}

void KeepPrivate(const std::filesystem::path& file)
{
    chmod(file.c_str(), 0600);
}

bool StartDevice(const std::filesystem::path& folder)
{
    // The old device is left before the new one is tried, so a failure below leaves no device
    // chosen.
    StopDevice();
    std::error_code ec;
    // Resolved now, because programs that inherit the variable may run in another directory.
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec || !MakeStructure(absolute))
        return false;
    DeviceState& state = State();
    std::scoped_lock lock(state.lock);
    state.folder = absolute;
    setenv("NOONLIT_DEVICE", absolute.c_str(), 1);
    return true;
}

void StopDevice()
{
    std::vector<std::function<void()>> hooks;
    {
        DeviceState& state = State();
        std::scoped_lock lock(state.lock);
        if (state.folder.empty())
            return;
        // Copied so the hooks run unlocked: the mutex is not recursive, and a hook may need a lock
        // that another thread holds while it waits for this one, as UnmapSequence does.
        hooks = state.stopHooks;
    }
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)();
    DeviceState& state = State();
    std::scoped_lock lock(state.lock);
    state.folder.clear();
}

std::filesystem::path DeviceFolder()
{
    DeviceState& state = State();
    std::scoped_lock lock(state.lock);
    if (state.folder.empty()) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::absolute(DefaultFolder(), ec);
        if (ec || !MakeStructure(folder)) {
            folder = std::filesystem::temp_directory_path() / ("noonlit-device-" + std::to_string(getpid()));
            MakeStructure(folder);
        }
        state.folder = folder;
    }
    return state.folder;
}

std::filesystem::path ActiveDeviceFolder()
{
    DeviceState& state = State();
    std::scoped_lock lock(state.lock);
    return state.folder;
}

std::filesystem::path DeviceRootFolder()
{
    return DeviceFolder() / "root";
}

std::filesystem::path DeviceRunFolder()
{
    return DeviceFolder() / "run";
}

std::filesystem::path DeviceLogFolder()
{
    return DeviceFolder() / "log";
}

void AddDeviceStopHook(std::function<void()> hook)
{
    DeviceState& state = State();
    std::scoped_lock lock(state.lock);
    state.stopHooks.push_back(std::move(hook));
}
