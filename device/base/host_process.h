// device/base/host_process.h: identity of host processes, so rows that processes leave in the
// store (open files, running programs) can be told apart from rows of dead ones. A process is its
// pid plus its start time, because pids are reused.
#pragma once

#include <cstdint>

#include <sys/types.h>

struct HostProcessId {
    pid_t pid = 0;
    uint64_t start = 0;   // start time in clock ticks since host boot (/proc/<pid>/stat)
};

// This process.
HostProcessId CurrentHostProcess();
// The start time of a live process; 0 when no such process runs (zombies count as dead).
uint64_t HostProcessStart(pid_t pid);
// True while the process that was ID still runs.
bool IsHostProcessAlive(const HostProcessId& id);
