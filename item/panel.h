// item/panel.h: the contract of the item's panels. A panel draws into a context whose origin is
// its own top-left corner and takes taps in the same coordinates.
#pragma once

#include "device/base/wintypes.h"

class EnvFile;

class Panel {
public:
    virtual ~Panel() = default;
    // Loads the panel from its section of the open settings file, first releasing what an
    // earlier load made; false fails the item's loading.
    virtual bool Load(EnvFile& file, HWND hwnd) = 0;
    // Releases what the load made; false stops the item's unload.
    virtual bool Release() { return true; }
    virtual int Height() = 0;
    virtual void Paint(HWND hwnd, HDC hdc) = 0;
    virtual void Tap(POINT pt, HDC hdc) = 0;
    // The item's loading marks every panel unloaded before it loads the shown ones; a panel that
    // the current loading did not reach draws nothing and takes no tap.
    void ForgetLoad() { m_loaded = false; }

protected:
    bool m_loaded = false;
};
