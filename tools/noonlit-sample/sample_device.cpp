// tools/noonlit-sample/sample_device.cpp: a new device with the object model and the Noonlit
// package. Package files that the build has not made (yet) are left out and named.
#include "tools/noonlit-sample/sample_device.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/outlook/pim_registration.h"
#include "tools/device-install/package_description.h"
#include "tools/device-install/package_installer.h"

namespace {

// Makes a sample device in one run: the package description is read and parsed, trimmed to what
// the build folder holds, and only then is a device started, filled and stopped. The checks that
// need no device come first, so an unreadable or malformed description returns false before the
// target folder is created. ReadText gives nullopt for a file that cannot be opened, which keeps
// that case apart from an empty file.
std::optional<std::string> ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool CreateSampleDevice(const std::filesystem::path& folder, const std::filesystem::path& build,
                        std::ostream& out, std::ostream& err)
{
    const std::filesystem::path packagePath = std::filesystem::path(NOONLIT_SOURCE_DIR) / "setup/package/noonlit.pkg";
    const std::optional<std::string> text = ReadText(packagePath);
    if (!text) {
        err << "noonlit-sample: cannot read " << packagePath.string() << "\n";
        return false;
    }
    PackageParse parse = ParsePackageDescription(*text);
    if (!parse.package) {
        err << "noonlit-sample: " << packagePath.string() << ": " << parse.error << "\n";
        return false;
    }
    PackageDescription& package = *parse.package;
    // The empty name is tested first because joining an empty path to the build folder gives that
    // folder itself, which would pass as an existing library.
    if (!package.setup.empty() && !std::filesystem::exists(build / package.setup)) {
        out << "  (left out: the setup library " << package.setup << " is not built yet)\n";
        package.setup.clear();
    }
    // The files found are collected in the description's order, and each one left out is named on
    // OUT.
    std::vector<PackageFile> files;
    for (const PackageFile& file : package.files) {
        if (std::filesystem::exists(build / file.host))
            files.push_back(file);
        else
            out << "  (left out: " << file.host << " is not built yet)\n";
    }
    package.files = files;

    std::filesystem::create_directories(folder);
    if (!StartDevice(folder)) {
        err << "noonlit-sample: cannot start a device in " << folder.string() << "\n";
        return false;
    }
    bool ok = InstallPimstore();
    if (!ok)
        err << "noonlit-sample: cannot install the object model\n";
    // Each step runs only if the one before it succeeded, but StopDevice below runs in either
    // case, once the device has started.
    ok = ok && InstallPackageAtTheDevice(package, *text, build, out, err);
    ok = ok && WriteSampleData(out, err);
    StopDevice();
    return ok;
}
