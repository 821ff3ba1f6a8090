// tools/noonlit-device/clock_commands.cpp: clock [show | fixed TIME | offset SECONDS | host |
// advance MS | zone korea|pacific].
#include <cstdio>
#include <ostream>

#include "device/sys/device_clock.h"
#include "device/sys/system_time.h"
#include "tools/noonlit-device/device_args.h"
#include "tools/noonlit-device/device_tool.h"

namespace {

// Shows or changes the device's clock and time zone. The first word selects the action; its value
// is parsed and checked before the clock is touched, and after a successful change the resulting
// time is printed by the same code that serves the show command. Bad values and unknown forms
// write to the error stream and return 2.
constexpr const char* kHelp =
    "usage: noonlit-device clock [show]\n"
    "       noonlit-device clock fixed 2004-06-04T10:00[:SS]   local time; the clock stands still\n"
    "       noonlit-device clock offset SECONDS                host time plus SECONDS\n"
    "       noonlit-device clock host                          the host's clock\n"
    "       noonlit-device clock advance MILLISECONDS          move a fixed or offset clock on\n"
    "       noonlit-device clock zone korea|pacific            the device's time zone\n";

void Show(std::ostream& out)
{
    SYSTEMTIME local {};
    GetLocalTime(&local);
    TIME_ZONE_INFORMATION zone {};
    DWORD id = GetTimeZoneInformation(&zone);
    const char* mode = DeviceClockMode() == ClockMode::Fixed ? "fixed" : (DeviceClockMode() == ClockMode::Offset ? "offset" : "host");
    char text[96];
    // Bias is the number of minutes to add to local time to get UTC, hence the changed sign: -540
    // prints as UTC+9, and 480 with a daylight bias of -60 prints as UTC-7. The division keeps
    // whole hours only.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u %s, UTC%+ld%s\n", local.wYear, local.wMonth,
                  local.wDay, local.wHour, local.wMinute, local.wSecond, mode,
                  static_cast<long>(-(zone.Bias + (id == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0)) / 60),
                  id == TIME_ZONE_ID_DAYLIGHT ? " daylight" : "");
    out << text;
}

} // namespace

int ClockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (WantsHelp(args)) {
        out << kHelp;
        return 0;
    }
    if (args.empty() || (args.size() == 1 && args[0] == "show")) {
        Show(out);
        return 0;
    }
    const std::string& verb = args[0];
    if (verb == "host" && args.size() == 1) {
        SetClockHost();
    } else if (verb == "fixed" && args.size() == 2) {
        std::optional<SYSTEMTIME> local = ParseLocalTime(args[1]);
        // ParseLocalTime checks the form alone, so a month of 13 gets past it and it is up to
        // SetLocalTime to refuse it; both failures share one message.
        if (!local || !SetLocalTime(&*local)) {
            err << "not a local time: " << args[1] << " (use 2004-06-04T10:00)\n";
            return 2;
        }
    } else if ((verb == "offset" || verb == "advance") && args.size() == 2) {
        std::optional<int64_t> number = ParseNumber(args[1]);
        // Keeps the multiplication by 10000000 below within 64 bits, which allows about 922
        // billion either way. The same limit applies to advance, though its number is passed on
        // unscaled.
        if (!number || *number > (INT64_MAX / 10000000) || *number < -(INT64_MAX / 10000000)) {
            err << "not a number: " << args[1] << "\n";
            return 2;
        }
        if (verb == "offset")
            SetClockOffset(*number * 10000000);
        else
            AdvanceClock(*number);
    } else if (verb == "zone" && args.size() == 2 && (args[1] == "korea" || args[1] == "pacific")) {
        // The condition above admits only the two zone names, so anything but korea is pacific
        // here.
        SetDeviceTimeZone(args[1] == "korea" ? KoreaTimeZone() : PacificTimeZone());
    } else {
        // Also reached by a known verb with the wrong number of words, such as "fixed" without a
        // time.
        err << kHelp;
        return 2;
    }
    Show(out);
    return 0;
}
