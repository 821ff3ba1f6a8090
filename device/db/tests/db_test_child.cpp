// device/db/tests/db_test_child.cpp: a second process of the device for the object-store tests.
//   db_test_child burst FOLDER        writes, changes and deletes records without end
//   db_test_child listen FOLDER HWND  opens "Reports" with report window HWND, says "ready" on
//                                     stdout and keeps the handle until stdin closes
//   db_test_child write FOLDER        writes to "Ahead" on command, one per stdin line:
//                                     "add N" (a record with kNumber N), "set OID N", "del OID";
//                                     answers "ok OID" once committed, or "failed"
// Every record of the burst keeps one rule, which a reader checks after killing the writer:
// kName is "record-" and kNumber in decimal, kData is 3000 bytes each equal to kNumber & 0xFF.
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/db/tests/db_test_support.h"

namespace {

using namespace dbtest;

CEOID WriteRule(HANDLE h, CEOID oid, LONG number)
{
    std::string ascii = "record-" + std::to_string(number);
    std::u16string name(ascii.begin(), ascii.end());
    std::vector<BYTE> data(3000, static_cast<BYTE>(number & 0xFF));
    return Write(h, oid, {I4(kNumber, number), Text(kName, name.c_str()), Blob(kData, data)});
}

int Burst()
{
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"Burst"), 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    std::vector<CEOID> written;
    for (LONG i = 1;; ++i) {
        CEOID oid = WriteRule(h, 0, i);
        if (!oid)
            return 3;
        written.push_back(oid);
        if (i % 3 == 0 && written.size() > 2)
            (void)WriteRule(h, written[written.size() - 3], i + 100000);
        if (i % 5 == 0 && written.size() > 4) {
            (void)CeDeleteRecord(h, written[written.size() - 5]);
            written.erase(written.end() - 5);
        }
    }
}

int Listen(const char* hwndText)
{
    HWND hwnd = reinterpret_cast<HWND>(static_cast<intptr_t>(std::strtoll(hwndText, nullptr, 0)));
    CEOID db = 0;
    CENOTIFYREQUEST req{sizeof(req), hwnd, 0, nullptr, 0};
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"Reports"), 0, 0, &req);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    CloseHandle(h);
    return 0;
}

int WriteOnCommand()
{
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"Ahead"), 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        char verb[8] = {};
        long long a = 0, b = 0;
        int n = std::sscanf(line, "%7s %lld %lld", verb, &a, &b);
        CEOID oid = 0;
        if (n == 2 && std::strcmp(verb, "add") == 0)
            oid = Write(h, 0, {I4(kNumber, static_cast<LONG>(a))});
        else if (n == 3 && std::strcmp(verb, "set") == 0)
            oid = Write(h, static_cast<CEOID>(a), {I4(kNumber, static_cast<LONG>(b))});
        else if (n == 2 && std::strcmp(verb, "del") == 0 && CeDeleteRecord(h, static_cast<CEOID>(a)))
            oid = static_cast<CEOID>(a);
        if (oid)
            std::printf("ok %u\n", static_cast<unsigned>(oid));
        else
            std::printf("failed\n");
        std::fflush(stdout);
    }
    CloseHandle(h);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || !StartDevice(argv[2]))
        return 1;
    std::string mode = argv[1];
    if (mode == "burst")
        return Burst();
    if (mode == "listen" && argc == 4)
        return Listen(argv[3]);
    if (mode == "write")
        return WriteOnCommand();
    return 1;
}
