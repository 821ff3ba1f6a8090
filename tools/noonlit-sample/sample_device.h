// tools/noonlit-sample/sample_device.h: making the sample device and rendering its Today screen.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The command line (without the program name); the exit code.
int RunSampleTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The device's today as YYYY-MM-DD: the day the sample data is placed around.
std::string SampleDateText();

// Makes a new device in FOLDER (which must not hold one): the object model, the Noonlit package
// from the build folder BUILD (its bin/ and lib/), the settings and the sample data. False with
// the reason on ERR.
bool CreateSampleDevice(const std::filesystem::path& folder, const std::filesystem::path& build,
                        std::ostream& out, std::ostream& err);
// Fills the running device's Pocket Outlook store with the sample appointments and tasks around
// today, stores the sample anniversaries through Pimvale, and writes the item's settings.
bool WriteSampleData(std::ostream& out, std::ostream& err);
// Boots the Today shell on the device in FOLDER, writes its screen to PNG and tells on OUT what
// the Noonlit item shows.
bool RenderToday(const std::filesystem::path& folder, const std::filesystem::path& png, std::ostream& out,
                 std::ostream& err);
