// A device library for the module tests: a named export, two ordinal exports and a DllMain that
// counts attaches and detaches in the host environment (the test reads it back).
#include <cstdlib>
#include <string>

#include "device/sys/module.h"

extern "C" __attribute__((visibility("default"))) int Answer()
{
    return 42;
}

extern "C" __attribute__((visibility("default"))) int First()
{
    return 240;
}

extern "C" __attribute__((visibility("default"))) int Second()
{
    return 241;
}

NOONLIT_ORDINAL_EXPORTS(NOONLIT_ORDINAL(240, First), NOONLIT_ORDINAL(241, Second));

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD fdwReason, LPVOID)
{
    const char* previous = std::getenv("TEST_MODULE_EVENTS");
    std::string events = previous ? previous : "";
    events += fdwReason == DLL_PROCESS_ATTACH ? "attach;" : (fdwReason == DLL_PROCESS_DETACH ? "detach;" : "other;");
    setenv("TEST_MODULE_EVENTS", events.c_str(), 1);
    return std::getenv("TEST_MODULE_REFUSE") ? FALSE : TRUE;
}
