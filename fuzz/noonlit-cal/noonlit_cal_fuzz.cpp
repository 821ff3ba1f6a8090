// Arbitrary bytes as noonlit-cal's command line (words split at zero bytes), run against a fixed
// today: every result must be an exit status and text, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/noonlit-cal/cal_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= input.size() && args.size() < 8) {
        const size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::ostringstream out, err;
    const int status = RunCal(args, [] { return YearMonthDay {2004, 6, 4}; }, false, out, err);
    if (status < 0 || status > 2 || (status != 0 && err.str().empty()))
        __builtin_trap();
    return 0;
}
