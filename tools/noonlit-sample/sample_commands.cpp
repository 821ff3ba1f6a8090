// tools/noonlit-sample/sample_commands.cpp: the command line of noonlit-sample, and which folders
// it may replace.
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "device/base/device_folder.h"
#include "tools/cli/tool_cli.h"
#include "tools/noonlit-sample/sample_device.h"

namespace {

// Lies inside the device folder, so it disappears with the device it describes. Create writes it
// and RenderTodayScreen compares it.
constexpr const char* kDateFile = "sample-date";

// The folder above the one holding the program: /b/bin/noonlit-sample gives /b. If the link cannot
// be read, the current folder stands in.
std::filesystem::path BuildFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path().parent_path();
}

// A folder that may be replaced by a new sample device: none, an empty one, or a device (its
// store.db beside its root/ folder). Anything else, such as a folder of documents, is refused.
bool MayReplace(const std::filesystem::path& folder, std::string& why)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec))
        return true;
    if (!std::filesystem::is_directory(folder, ec)) {
        why = "it is not a folder";
        return false;
    }
    // A folder that cannot be read does not count as empty; it must then pass the device check
    // below or be refused.
    if (std::filesystem::is_empty(folder, ec) && !ec)
        return true;
    if (std::filesystem::is_regular_file(folder / "store.db", ec) && std::filesystem::is_directory(folder / "root", ec))
        return true;
    why = "it is neither empty nor a device (no store.db and root/)";
    return false;
}

// A missing file gives an empty string, which equals no real date, so a device without its date
// file is made anew.
std::string ReadDateFile(const std::filesystem::path& folder)
{
    std::ifstream in(folder / kDateFile);
    std::string date;
    std::getline(in, date);
    return date;
}

// The day the device in FOLDER has now, by its own clock.
std::string DeviceDate(const std::filesystem::path& folder)
{
    // The clock can be read only while the device runs, so it is started just for this and stopped
    // again. An empty result means it did not start.
    if (!StartDevice(folder))
        return {};
    std::string date = SampleDateText();
    StopDevice();
    return date;
}

// The order matters: the folder is checked before anything is deleted, and the date is written
// last, so a device whose making failed carries no date.
int Create(ToolCli::Run& run, const std::filesystem::path& device, const std::filesystem::path& build)
{
    std::string why;
    if (!MayReplace(device, why)) {
        run.err << "noonlit-sample: " << device.string() << " is not replaced: " << why << "\n";
        return 1;
    }
    std::error_code ec;
    // A folder that does not exist is no error here, so a first run passes straight through.
    std::filesystem::remove_all(device, ec);
    if (ec) {
        run.err << "noonlit-sample: " << device.string() << " cannot be removed: " << ec.message() << "\n";
        return 1;
    }
    run.out << "noonlit-sample: making the sample device in " << device.string() << "\n";
    if (!CreateSampleDevice(device, build, run.out, run.err))
        return 1;
    std::ofstream(device / kDateFile) << DeviceDate(device) << "\n";
    return 0;
}

int RenderTodayScreen(ToolCli::Run& run, const std::filesystem::path& device, const std::filesystem::path& build,
                      const std::string& png)
{
    // The sample data lies around the day it was made for; a later day makes it anew.
    std::error_code ec;
    // The date is compared only when a store exists, since DeviceDate has to start the device.
    // Data made on 2004-06-04 and shown on 06-05 is replaced.
    bool made = std::filesystem::exists(device / "store.db", ec);
    if (made && ReadDateFile(device) != DeviceDate(device)) {
        run.out << "noonlit-sample: the sample data is of another day; making it anew\n";
        made = false;
    }
    // Create applies MayReplace here too, so this command also refuses to overwrite a folder of
    // other files.
    if (!made && Create(run, device, build) != 0)
        return 1;
    return RenderToday(device, png, run.out, run.err) ? 0 : 1;
}

} // namespace

int RunSampleTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ToolCli::Run run {out, err};
    const std::filesystem::path build = BuildFolder();
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp(
        "noonlit-sample", "A sample device with the Noonlit package and Korean sample data around today.");
    // Shared with the command callbacks: CLI11 writes the parsed value into this string after the
    // callbacks are built, so they hold the pointer and read it when they run.
    auto device = std::make_shared<std::string>((build / "sample-device").string());
    app->add_option("--device", *device, "the device folder (default BUILD/sample-device)")->type_name("DIR");
    app->require_subcommand(1);
    // Lets --device stand after the command name as well. It is set before the commands are added
    // because CLI11 subcommands inherit it on creation.
    app->fallthrough();
    ToolCli::AddCommand(*app, run, "create",
                        "Make the sample device anew: replaces the folder only when it is empty or a device.",
                        [device, build](ToolCli::Run& r) { return Create(r, *device, build); });
    auto png = std::make_shared<std::string>();
    ToolCli::AddCommand(*app, run, "today",
                        "Make the device when it is missing or its sample data is of another day, boot its Today "
                        "screen, save it as PNG and tell what the item shows.",
                        [device, build, png](ToolCli::Run& r) { return RenderTodayScreen(r, *device, build, *png); })
        ->add_option("--out", *png, "the PNG file")
        ->required()
        ->type_name("FILE.png");
    return ToolCli::Execute(*app, args, run);
}
