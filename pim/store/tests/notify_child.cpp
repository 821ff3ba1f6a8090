// pim/store/tests/notify_child.cpp: another program of the device that changes a database the
// library watches, for the change-notification tests.
//   notify_child FOLDER DBNAME write OID TAG=VALUE...   writes the properties into record OID (0
//                                                       makes a new record); by the tag's type
//                                                       VALUE is text (0x1F), a decimal file time
//                                                       (0x40) or a decimal integer (0x02, 0x03)
//   notify_child FOLDER DBNAME delete OID
// Prints the record's oid and exits 0; 1 for bad arguments, 2 when the database cannot be
// opened, 3 when the write fails.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/db/object_store.h"
#include "device/ipc/desktop_window.h"

namespace {

// TAG=VALUE as a property; false for an unknown type or a missing '='.
bool ParseProp(const std::string& arg, std::deque<std::u16string>& texts, CEPROPVAL& prop)
{
    const size_t equal = arg.find('=');
    if (equal == std::string::npos)
        return false;
    prop = CEPROPVAL{};
    prop.propid = static_cast<CEPROPID>(std::strtoul(arg.substr(0, equal).c_str(), nullptr, 0));
    const std::string value = arg.substr(equal + 1);
    switch (prop.propid & 0xFFFF) {
    case CEVT_LPWSTR:
        texts.push_back(Utf8ToWide(value));
        prop.val.lpwstr = const_cast<LPWSTR>(texts.back().c_str());
        return true;
    case CEVT_FILETIME: {
        const uint64_t ticks = std::strtoull(value.c_str(), nullptr, 10);
        prop.val.filetime.dwLowDateTime = static_cast<DWORD>(ticks);
        prop.val.filetime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        return true;
    }
    case CEVT_I2:
        prop.val.iVal = static_cast<SHORT>(std::strtol(value.c_str(), nullptr, 10));
        return true;
    case CEVT_I4:
        prop.val.lVal = static_cast<LONG>(std::strtol(value.c_str(), nullptr, 10));
        return true;
    }
    return false;
}

int Run(HANDLE db, const std::string& verb, CEOID oid, const std::vector<std::string>& args)
{
    if (verb == "delete")
        return args.empty() && CeDeleteRecord(db, oid) ? 0 : 3;
    if (verb != "write" || args.empty())
        return 1;
    std::deque<std::u16string> texts;
    std::vector<CEPROPVAL> props(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        if (!ParseProp(args[i], texts, props[i]))
            return 1;
    oid = CeWriteRecordProps(db, oid, static_cast<WORD>(props.size()), props.data());
    if (!oid)
        return 3;
    std::printf("%u\n", static_cast<unsigned>(oid));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || !StartDevice(argv[1]))
        return 1;
    // The process layer carries the reports to the windows of other processes.
    (void)GetDesktopWindow();
    const std::u16string name = Utf8ToWide(argv[2]);
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(name.c_str()), 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 2;
    const CEOID oid = static_cast<CEOID>(std::strtoul(argv[4], nullptr, 0));
    const int rc = Run(h, argv[3], oid, std::vector<std::string>(argv + 5, argv + argc));
    std::fflush(stdout);
    CloseHandle(h);
    return rc;
}
