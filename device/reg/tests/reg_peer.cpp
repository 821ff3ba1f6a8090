// A second process of the device for the registry tests (device folder from NOONLIT_DEVICE).
//   reg_peer get KEY NAME        prints the DWORD under HKLM\KEY, or "missing"
//   reg_peer set KEY NAME VALUE  writes it as a DWORD and prints "done"
//   reg_peer wait KEY NAME VALUE prints "seen" once the DWORD has that value (gives up after 5 s)
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "device/base/codepage.h"
#include "device/reg/registry_values.h"

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    std::string command = argv[1];
    std::u16string key = Utf8ToWide(argv[2]), name = Utf8ToWide(argv[3]);
    if (command == "get") {
        std::optional<DWORD> value = ReadRegistryDword(HKEY_LOCAL_MACHINE, key, name);
        value ? std::printf("%u\n", *value) : std::printf("missing\n");
        return 0;
    }
    if (argc < 5)
        return 2;
    DWORD wanted = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
    if (command == "set") {
        if (!WriteRegistryDword(HKEY_LOCAL_MACHINE, key, name, wanted))
            return 1;
        std::printf("done\n");
        return 0;
    }
    if (command == "wait") {
        for (int i = 0; i < 2500; ++i) {
            if (ReadRegistryDword(HKEY_LOCAL_MACHINE, key, name) == wanted) {
                std::printf("seen\n");
                return 0;
            }
            usleep(2000);
        }
        std::printf("timeout\n");
        return 1;
    }
    return 2;
}
