// Arbitrary bytes through MultiByteToWideChar (code pages 949 and UTF-8, lenient and strict) and
// the same bytes as UTF-16 units back through WideCharToMultiByte: the size query must match the
// conversion, and valid UTF-8 must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "device/base/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    for (UINT page : {static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_UTF8)}) {
        for (DWORD flags : {0u, static_cast<DWORD>(MB_ERR_INVALID_CHARS)}) {
            int needed = MultiByteToWideChar(page, flags, bytes, static_cast<int>(size), nullptr, 0);
            if (needed <= 0)
                continue;
            std::vector<WCHAR> wide(needed);
            if (MultiByteToWideChar(page, flags, bytes, static_cast<int>(size), wide.data(), needed) != needed)
                __builtin_trap();
            int back = WideCharToMultiByte(page, 0, wide.data(), needed, nullptr, 0, nullptr, nullptr);
            std::vector<char> narrow(back > 0 ? back : 1);
            if (back <= 0 ||
                WideCharToMultiByte(page, 0, wide.data(), needed, narrow.data(), back, nullptr, nullptr) != back)
                __builtin_trap();
            if (page == CP_UTF8 && flags && (static_cast<size_t>(back) != size || std::memcmp(narrow.data(), bytes, size)))
                __builtin_trap();
        }
    }
    std::vector<WCHAR> units(size / 2);
    if (!units.empty()) {
        std::memcpy(units.data(), data, units.size() * 2);
        (void)WideToUtf8(std::u16string_view(units.data(), units.size()));
        (void)WideToCp949(std::u16string_view(units.data(), units.size()));
    }
    return 0;
}
