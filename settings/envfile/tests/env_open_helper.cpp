// A second device process for the sharing tests: opens the settings file as one program does and
// answers with its exit status, 0 opened and 1 refused (2: bad arguments or no device).
//   env_open_helper DEVICE_FOLDER PATH_UTF8 settings|updater|today|today-weather|today-replace
// today-replace opens as the Today item does at load: on failure it deletes the file and retries.
#include <cstring>
#include <string>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "settings/envfile/env_file.h"

int main(int argc, char** argv)
{
    if (argc != 4 || !StartDevice(argv[1]))
        return 2;
    const std::string mode = argv[3];
    EnvOpener opener;
    if (mode == "settings")
        opener = EnvOpener::SettingsProgram;
    else if (mode == "updater")
        opener = EnvOpener::WeatherUpdater;
    else if (mode == "today")
        opener = EnvOpener::TodayItem;
    else if (mode == "today-weather")
        opener = EnvOpener::TodayItemWeather;
    else if (mode == "today-replace")
        opener = EnvOpener::TodayItem;
    else
        return 2;
    EnvFile env;
    const std::u16string path = Utf8ToWide(argv[2]);
    const bool opened = mode == "today-replace" ? env.OpenOrReplacePath(path, opener)
                                                : env.OpenPath(path, opener);
    env.Close();
    StopDevice();
    return opened ? 0 : 1;
}
