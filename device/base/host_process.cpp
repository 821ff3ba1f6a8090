// device/base/host_process.cpp: process identity from /proc/<pid>/stat (field 3 state, field 22
// start time).
#include "device/base/host_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

uint64_t HostProcessStart(pid_t pid)
{
    if (pid <= 0)
        return 0;
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return 0;
    char buffer[1024];
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    // The command name (field 2) is in parentheses and may hold spaces: start after the last ')'.
    const char* p = std::strrchr(buffer, ')');
    if (!p)
        return 0;
    ++p;
    char state = 0;
    uint64_t start = 0;
    int field = 2;
    while (*p && field < 22) {
        while (*p == ' ')
            ++p;
        ++field;
        if (field == 3)
            state = *p;
        if (field == 22)
            start = std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ')
            ++p;
    }
    if (state == 'Z' || state == 'X' || start == 0)
        return 0;
    return start;
}

HostProcessId CurrentHostProcess()
{
    static const HostProcessId self {getpid(), HostProcessStart(getpid())};
    // A forked child is a new process; ask again when the pid changed.
    if (self.pid != getpid())
        return HostProcessId {getpid(), HostProcessStart(getpid())};
    return self;
}

bool IsHostProcessAlive(const HostProcessId& id)
{
    uint64_t start = HostProcessStart(id.pid);
    return start != 0 && start == id.start;
}
