// device/base/waitable.h: kernel objects that WaitForSingleObject can wait on (processes; events
// and other waitable kinds join by deriving from WaitableObject).
// A wait blocks outside Kernel::Lock(): the object hands out its shared wait state, so closing the
// handle during a wait is safe.
#pragma once

#include <memory>

#include "device/base/handle_table.h"

class WaitTarget {
public:
    virtual ~WaitTarget() = default;
    // True once signalled; waits up to TIMEOUTMS milliseconds of host time (INFINITE: no limit).
    virtual bool WaitFor(DWORD timeoutMs) = 0;
};

class WaitableObject : public KernelObject {
public:
    virtual std::shared_ptr<WaitTarget> Target() = 0;
};
