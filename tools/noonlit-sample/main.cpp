// tools/noonlit-sample/main.cpp: noonlit-sample create | today --out FILE, [--device DIR].
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/noonlit-sample/sample_device.h"

namespace {

// Parses the command line, then either rebuilds the sample device or renders its Today screen to a
// PNG, making the device first when it has none. Default paths hang off the build folder, which is
// worked out from the program's own location. The exit code is 0 for success, 1 for failed work
// and 2 for wrong usage.
constexpr const char* kUsage =
    "usage: noonlit-sample [--device DIR] COMMAND\n"
    "A sample device with the Noonlit package and Korean sample data around today\n"
    "(default device: BUILD/sample-device, BUILD being the folder above this program's bin/).\n"
    "commands:\n"
    "  create             make the sample device anew\n"
    "  today --out FILE   make the device when it is missing, boot its Today screen, save it as PNG\n";

// A program at /w/build/bin/noonlit-sample yields /w/build; when the link cannot be read, the
// current folder is used.
std::filesystem::path BuildFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path().parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path build = BuildFolder();
    std::filesystem::path device = build / "sample-device";
    std::filesystem::path png;
    std::string command;
    // An option standing last without its value is taken as a plain word: "today --out" meets a
    // command already set and ends in the usage text with 2.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--device" && i + 1 < args.size())
            device = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size())
            png = args[++i];
        else if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (command.empty())
            command = args[i];
        else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (command == "create") {
        // Deletes everything in the folder, including one named by --device.
        std::filesystem::remove_all(device);
        std::cout << "noonlit-sample: making the sample device in " << device.string() << "\n";
        return CreateSampleDevice(device, build, std::cout, std::cerr) ? 0 : 1;
    }
    if (command == "today" && !png.empty()) {
        // store.db marks a finished device. An existing one is reused as it is, so its sample
        // items stay around the day it was made.
        if (!std::filesystem::exists(device / "store.db")) {
            std::cout << "noonlit-sample: making the sample device in " << device.string() << "\n";
            if (!CreateSampleDevice(device, build, std::cout, std::cerr))
                return 1;
        }
        return RenderToday(device, png, std::cout, std::cerr) ? 0 : 1;
    }
    std::cerr << kUsage;
    return 2;
}
