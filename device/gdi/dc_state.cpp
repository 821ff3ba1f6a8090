// device/gdi/dc_state.cpp: the attributes a context keeps between calls: text and background
// colours, background mode, raster operation, text alignment, viewport origin, clipping, and
// SaveDC/RestoreDC.
#include "device/gdi/gdi_api.h"

#include <utility>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/gdi_objects.h"
#include "device/gdi/rect_math.h"

using namespace Gdi;

// Returns the colour it replaces, so that a caller can put it back. Only the low 24 bits are kept:
// 0xFF123456 is stored as 0x123456, and so a stored colour can never be mistaken for CLR_INVALID.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->state.textColor, color & 0xFFFFFF);
} catch (...) {
    // The function-level try keeps exceptions from crossing the API boundary. The lock is a local
    // of the try block, so it is already released when this handler runs.
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

COLORREF WINAPI GetTextColor(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    return dc ? dc->state.textColor : CLR_INVALID;
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->state.bkColor, color & 0xFFFFFF);
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

COLORREF WINAPI GetBkColor(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    return dc ? dc->state.bkColor : CLR_INVALID;
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

int WINAPI SetBkMode(HDC hdc, int mode)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    // A refused mode leaves the old one in place. 0 is neither TRANSPARENT nor OPAQUE, so it can
    // only mean failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->state.bkMode, mode);
} catch (...) {
    return FailedAtEdge<int>(0);
}

int WINAPI GetBkMode(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    return dc ? dc->state.bkMode : 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}

int WINAPI SetROP2(HDC hdc, int rop2)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    // The range 1 to 16 matters to Mix, which reads rop2 - 1 as a four-bit truth table: R2_COPYPEN
    // is 13, giving 12, whose two set bits together yield the pen colour.
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(dc->state.rop2, rop2);
} catch (...) {
    return FailedAtEdge<int>(0);
}

int WINAPI GetROP2(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    return dc ? dc->state.rop2 : 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return 0xFFFFFFFFu;
    return std::exchange(dc->state.textAlign, align);
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

UINT WINAPI GetTextAlign(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    return dc ? dc->state.textAlign : 0xFFFFFFFFu;
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // The old origin must be handed out before it is overwritten. A null pointer just means that
    // the caller does not want it.
    if (lppt)
        *lppt = dc->state.viewport;
    dc->state.viewport = POINT {x, y};
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    // Unlike in SetViewportOrgEx, the pointer is required, as the origin is all this call has to
    // give.
    if (!dc || !lppoint)
        return FALSE;
    *lppoint = dc->state.viewport;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

namespace {
// Right and bottom lie outside the rectangle, so equal or crossed edges hold no pixel: {5, 5, 5,
// 9} is a NULLREGION.
int RegionKind(const RECT& rc)
{
    return rc.right > rc.left && rc.bottom > rc.top ? SIMPLEREGION : NULLREGION;
}
} // namespace

// The rectangle is in logical coordinates; the clipping is kept in device coordinates, so a
// later change of the origin does not move it.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    POINT o = dc->state.viewport;
    RECT rc {left + o.x, top + o.y, right + o.x, bottom + o.y};
    // The first call starts from the system clip and later ones from the program's own, so
    // clipping can only shrink here. With the origin at (10, 20), a rectangle {0, 0, 50, 50} is
    // applied as {10, 20, 60, 70}.
    dc->state.clip = dc->state.clip ? Intersect(*dc->state.clip, rc) : Intersect(dc->systemClip, rc);
    return RegionKind(ClipBoxOf(*dc));
} catch (...) {
    return FailedAtEdge<int>(0);
}

// Excluding is kept to what a rectangle can say: a band at an edge of the clip box goes.
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    POINT o = dc->state.viewport;
    RECT r {left + o.x, top + o.y, right + o.x, bottom + o.y};
    RECT c = dc->state.clip ? *dc->state.clip : dc->systemClip;
    // The rectangle spans the full width, so a band can go from the top or the bottom: {0, 0, 100,
    // 30} taken from {0, 0, 100, 100} moves the top to 30. One covering the whole box moves the
    // top to the bottom or past it, which leaves nothing.
    if (r.left <= c.left && r.right >= c.right) {
        if (r.top <= c.top && r.bottom > c.top)
            c.top = r.bottom;
        else if (r.bottom >= c.bottom && r.top < c.bottom)
            c.bottom = r.top;
    } else if (r.top <= c.top && r.bottom >= c.bottom) {
        // The same for the sides when the full height is spanned. A rectangle that touches no
        // edge, such as {40, 40, 60, 60} in a box of 100 by 100, changes nothing.
        if (r.left <= c.left && r.right > c.left)
            c.left = r.right;
        else if (r.right >= c.right && r.left < c.right)
            c.right = r.left;
    }
    // Stored even when nothing was cut, so a context without program clipping now holds a copy of
    // its system clip.
    dc->state.clip = c;
    return RegionKind(ClipBoxOf(*dc));
} catch (...) {
    return FailedAtEdge<int>(0);
}

// A null region drops the program's clipping; a region's rectangle is in device coordinates.
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return ERROR;
    if (!hrgn) {
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    Region* region = Find<Region>(hrgn);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // Replaces the earlier clipping instead of narrowing it. The rectangle is copied, so the
    // context does not depend on the region afterwards.
    dc->state.clip = region->rect;
    return RegionKind(ClipBoxOf(*dc));
} catch (...) {
    return FailedAtEdge<int>(0);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc || !lprect)
        return ERROR;
    RECT box = ClipBoxOf(*dc);
    // Undoes the shift that IntersectClipRect applies: with the origin at (10, 20), a box {10, 20,
    // 60, 70} is reported as {0, 0, 50, 50}.
    POINT o = dc->state.viewport;
    *lprect = RECT {box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y};
    return RegionKind(box);
} catch (...) {
    return FailedAtEdge<int>(0);
}

int WINAPI SaveDC(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return 0;
    // Saves a copy; the current state stays in use unchanged. The new depth is returned as the
    // level, so the first save is 1 and 0 is left for failure.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // A negative number counts back from the latest save, a positive one names a level from 1.
    // With three saved, -1 gives index 2 and 1 gives index 0, while 0 and -4 both give -1 and are
    // refused.
    int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The copy must come before the resize, which destroys the entry. The restored level goes
    // along with all later ones: with three saved, RestoreDC(2) leaves one.
    dc->state = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    // The selected bitmap belongs to the saved state, but the surface and the system clip are held
    // outside it. For a memory context they have to be set again from the restored bitmap, or
    // drawing would go on into the one selected before.
    if (dc->memory)
        if (Bitmap* bitmap = Find<Bitmap>(dc->state.bitmap)) {
            dc->surface = bitmap->surface;
            dc->systemClip = RECT {0, 0, bitmap->surface->Width(), bitmap->surface->Height()};
        }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}
