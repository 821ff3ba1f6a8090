// device/ui/common_controls.cpp: InitCommonControlsEx, which registers the control classes.
#include "device/ui/commctrl.h"

#include <mutex>

#include "device/base/api_edge.h"

namespace Controls {
bool RegisterTabControlClass();
bool RegisterListViewClass();
bool RegisterTreeViewClass();
} // namespace Controls

namespace {

bool RegisterAll()
{
    static std::mutex lock;
    std::scoped_lock guard(lock);
    return RegisterBasicControls() && Controls::RegisterTabControlClass() && Controls::RegisterListViewClass() &&
           Controls::RegisterTreeViewClass();
}

} // namespace

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* lpInitCtrls)
try {
    if (!lpInitCtrls || lpInitCtrls->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    return RegisterAll() ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

void WINAPI InitCommonControls()
try {
    RegisterAll();
} catch (...) {
    FailedAtEdge();
}
