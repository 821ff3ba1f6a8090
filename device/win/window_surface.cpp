// device/win/window_surface.cpp: FIXME: top-level surfaces and the default erase wait for the
// drawing layer; until then a window has no surface and the default erase does nothing.
#include "device/win/window_internal.h"

namespace User {

void AttachSurface(Window& window)
{
    (void)window;
}

bool EraseBackground(HWND hwnd, HDC hdc)
{
    (void)hwnd;
    (void)hdc;
    return false;
}

} // namespace User
