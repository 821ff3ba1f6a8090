// A second process of the device for the share-mode tests. The device folder comes from
// NOONLIT_DEVICE.
//   fs_peer hold PATH ACCESS SHARE   opens PATH, prints "opened" or "error N", then keeps it open
//                                    until its input ends, then closes it and prints "closed"
//   fs_peer open PATH ACCESS SHARE   opens and closes at once; prints "opened" or "error N"
// ACCESS is r, w or rw; SHARE is -, r, w or rw.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/fs/file_api.h"

namespace {

DWORD Flags(const std::string& text, DWORD read, DWORD write)
{
    DWORD flags = 0;
    if (text.find('r') != std::string::npos)
        flags |= read;
    if (text.find('w') != std::string::npos)
        flags |= write;
    return flags;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    std::string mode = argv[1];
    std::u16string path = Utf8ToWide(argv[2]);
    HANDLE file = CreateFileW(path.c_str(), Flags(argv[3], GENERIC_READ, GENERIC_WRITE),
                              Flags(argv[4], FILE_SHARE_READ, FILE_SHARE_WRITE), nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("error %u\n", GetLastError());
        std::fflush(stdout);
        return 1;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    if (mode == "hold") {
        char c;
        while (read(0, &c, 1) > 0) {
        }
    }
    CloseHandle(file);
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}
