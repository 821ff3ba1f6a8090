// device/base/device_log.cpp: appends are one write(2) of a whole line with O_APPEND, so lines of
// several processes never interleave.
#include "device/base/device_log.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "device/base/device_folder.h"

void WriteDeviceLog(std::string_view channel, std::string_view line)
{
    std::filesystem::path path = DeviceLogFolder() / (std::string(channel) + ".log");
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string text = std::string(stamp) + " [" + std::to_string(getpid()) + "] ";
    text.append(line);
    if (text.empty() || text.back() != '\n')
        text.push_back('\n');
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;   // a log that cannot be written is not the caller's failure
    ssize_t ignored = write(fd, text.data(), text.size());
    (void)ignored;
    close(fd);
}

std::string ReadDeviceLog(std::string_view channel)
{
    std::ifstream in(DeviceLogFolder() / (std::string(channel) + ".log"), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
