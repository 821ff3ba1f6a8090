// Arbitrary bytes through the argument parsers of noonlit-device (words split at zero bytes):
// every parser gives a value or nullopt, and parsed registry data fits its type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/reg/registry.h"
#include "tools/noonlit-device/device_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= input.size() && words.size() < 8) {
        size_t end = std::min(input.find('\0', start), input.size());
        words.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    (void)ParseLocalTime(words[0]);
    (void)ParseNumber(words[0]);
    (void)ParseRegistryPath(words[0]);
    if (words.size() >= 2) {
        std::vector<std::string> texts(words.begin() + 1, words.end());
        if (auto parsed = ParseRegistryData(words[0], texts)) {
            if (parsed->type == REG_DWORD && parsed->bytes.size() != 4)
                __builtin_trap();
            if ((parsed->type == REG_SZ || parsed->type == REG_MULTI_SZ) && parsed->bytes.size() % 2)
                __builtin_trap();
        }
    }
    return 0;
}
