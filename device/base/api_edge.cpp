// device/base/api_edge.cpp: what an entry point's catch reports.
#include "device/base/api_edge.h"

#include <exception>
#include <new>
#include <string>

#include "device/base/device_log.h"

void LogEscapedException() noexcept
{
    if (!std::current_exception())
        return;   // called outside a handler: nothing was thrown
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            // Expected: memory ran out. The result says so; nothing to log.
        } catch (const std::exception& e) {
            WriteDeviceLog("edge", std::string("an entry point caught an exception: ") + e.what());
        } catch (...) {
            WriteDeviceLog("edge", "an entry point caught an exception of an unknown type");
        }
    } catch (...) {
        // The log itself failed (memory); the result still reports the failure.
    }
}

void FailedAtEdge() noexcept
{
    LogEscapedException();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}
