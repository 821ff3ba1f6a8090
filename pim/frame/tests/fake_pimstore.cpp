// A stand-in for a broken "pimstore.dll": it loads, and with FAKE_REGISTER it has a
// DllRegisterServer that registers nothing.
#include "device/base/wintypes.h"

#ifdef FAKE_REGISTER
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    return 0;
}
#else
extern "C" __attribute__((visibility("default"))) int FakePimstoreMark()
{
    return 1;
}
#endif
