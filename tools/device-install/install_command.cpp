// tools/device-install/install_command.cpp: "install PACKAGE [--from DIR]" and "uninstall NAME".
#include <fstream>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "tools/device-install/package_installer.h"

namespace {

// The build folder of the running tool (bin/..), where build outputs lie as bin/ and lib/.
std::filesystem::path DefaultSource()
{
    std::error_code ec;
    // A tool at /b/bin/noonlit-device gives /b: the first parent_path drops the file name, the
    // second drops bin. When the link cannot be read, ec is set instead of an exception thrown,
    // and the current folder is the source.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path().parent_path();
}

} // namespace

int InstallCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err)
{
    bool help = false;
    for (const std::string& arg : args)
        help = help || arg == "--help" || arg == "-h";
    if (command == "uninstall") {
        if (help) {
            out << "usage: noonlit-device uninstall NAME\n"
                   "Removes an installed package: its setup library's Uninstall_Init, its files and\n"
                   "registry values, Uninstall_Exit.\n";
            return 0;
        }
        if (args.size() != 1) {
            err << "usage: noonlit-device uninstall NAME\n";
            return 2;
        }
        return UninstallPackage(Utf8ToWide(args[0]), out, err) ? 0 : 1;
    }
    if (help) {
        out << "usage: noonlit-device install PACKAGE [--from DIR]\n"
               "Installs the package PACKAGE describes (see setup/package/noonlit.pkg): its setup\n"
               "library's Install_Init, its files (host files relative to DIR, default the build\n"
               "folder of this tool), its registry values, Install_Exit.\n";
        return 0;
    }
    std::filesystem::path source = DefaultSource();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--from" && i + 1 < args.size())
            source = args[++i];
        else
            rest.push_back(args[i]);
    }
    if (rest.size() != 1) {
        err << "usage: noonlit-device install PACKAGE [--from DIR]\n";
        return 2;
    }
    std::ifstream in(rest[0], std::ios::binary);
    if (!in) {
        err << "cannot read " << rest[0] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    PackageParse parse = ParsePackageDescription(text.str());
    if (!parse.package) {
        err << rest[0] << " refused: " << parse.error << "\n";
        return 1;
    }
    if (ActiveDeviceFolder().empty() && !StartDevice(DeviceFolder())) {
        err << "the device folder cannot be used: " << DeviceFolder().string() << "\n";
        return 1;
    }
    return InstallPackageAtTheDevice(*parse.package, text.str(), source, out, err) ? 0 : 1;
}
