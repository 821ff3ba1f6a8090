// device/base/device_log.h: the device's log, one file per channel under log/ (debug, msgbox,
// process, reset, beam, device, ...). Lines are UTF-8, each prefixed with the host time and pid.
#pragma once

#include <string>
#include <string_view>

void WriteDeviceLog(std::string_view channel, std::string_view line);
// Every line of a channel, oldest first; empty when the channel has none.
std::string ReadDeviceLog(std::string_view channel);
