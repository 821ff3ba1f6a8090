// device/com/com_runtime.cpp: per-thread initialisation and GUID text.
#include "device/com/com_runtime.h"

namespace {

struct ThreadCom {
    int depth = 0;          // CoInitializeEx calls not yet balanced
    DWORD model = 0;
};
// One instance per thread, so no locking is needed and one thread's calls do not affect another's.
thread_local ThreadCom t_com;

} // namespace

HRESULT WINAPI CoInitializeEx(LPVOID /*pvReserved*/, DWORD dwCoInit)
{
    // Only the apartment bit is kept; other flags may differ between nested calls without causing
    // a mode conflict.
    DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_com.depth > 0) {
        // A refused call leaves the depth unchanged, so it must not be balanced with
        // CoUninitialize.
        if (model != t_com.model)
            return RPC_E_CHANGED_MODE;
        ++t_com.depth;
        return S_FALSE;
    }
    t_com.model = model;
    t_com.depth = 1;
    return S_OK;
}

void WINAPI CoUninitialize()
{
    if (t_com.depth > 0)
        --t_com.depth;
}

bool IsComInitialized()
{
    return t_com.depth > 0;
}

int WINAPI StringFromGUID2(const GUID& rguid, WCHAR* lpsz, int cchMax)
{
    if (!lpsz || cchMax < 39)
        return 0;
    static const char16_t digits[] = u"0123456789ABCDEF";
    int at = 0;
    // Writes count hex digits, highest first: 0x20BE with count 4 is shifted by 12, 8, 4 and 0
    // bits and gives "20BE". Leading zeros are kept.
    auto put = [&](uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            lpsz[at++] = digits[(value >> (4 * i)) & 0xF];
    };
    lpsz[at++] = u'{';
    put(rguid.Data1, 8);
    lpsz[at++] = u'-';
    put(rguid.Data2, 4);
    lpsz[at++] = u'-';
    put(rguid.Data3, 4);
    lpsz[at++] = u'-';
    // Data4's first two bytes form the fourth group, the other six the last one.
    put(rguid.Data4[0], 2);
    put(rguid.Data4[1], 2);
    lpsz[at++] = u'-';
    for (int i = 2; i < 8; ++i)
        put(rguid.Data4[i], 2);
    lpsz[at++] = u'}';
    lpsz[at++] = 0;
    return at;
}
