// Arbitrary UTF-8 as a device path (with and without wildcards) against a small device: whatever
// resolves must name a host path inside root/, and GetFileAttributesW must answer without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/fs/device_path.h"
#include "device/fs/file_api.h"

namespace {

// Each call after the first returns the same path, since a local static is set up once per
// process. The process id in the folder name keeps fuzzers running side by side out of each
// other's device.
const std::filesystem::path& Root()
{
    static const std::filesystem::path root = [] {
        std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("noonlit-fuzz-device-path-" + std::to_string(getpid()));
        if (!StartDevice(folder))
            __builtin_trap();
        // The device folder's path is taken before the stop, and removal reports through ec, so a
        // failed cleanup does not throw during exit.
        std::atexit([] {
            std::filesystem::path device = DeviceFolder();
            StopDevice();
            std::error_code ec;
            std::filesystem::remove_all(device, ec);
        });
        std::filesystem::create_directories(DeviceRootFolder() / "Program Files" / "Noonlit");
        // The root is made canonical because resolved paths are too: with a symlinked temp folder,
        // a raw root would make inside paths look outside.
        return std::filesystem::weakly_canonical(DeviceRootFolder());
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& root = Root();
    std::u16string path = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    for (Wildcards wildcards : {Wildcards::Refuse, Wildcards::AllowInLast}) {
        ResolvedPath resolved = ResolveDevicePath(path, wildcards);
        if (!resolved.Ok())
            continue;
        // weakly_canonical accepts a path whose tail does not exist. Any climb out of root puts
        // ".." first in the relative path, so checking one element is enough.
        std::filesystem::path relative = std::filesystem::weakly_canonical(resolved.host).lexically_relative(root);
        if (!relative.empty() && *relative.begin() == "..")
            __builtin_trap();
    }
    (void)GetFileAttributesW(path.c_str());
    return 0;
}
