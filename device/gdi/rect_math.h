// device/gdi/rect_math.h: rectangle arithmetic of the drawing and window layers. A rectangle
// holds its left and top edges and excludes its right and bottom ones.
#pragma once

#include <algorithm>

#include "device/base/wintypes.h"

namespace Gdi {

// The common part of A and B; empty (see IsEmpty) when they do not overlap.
inline RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT {std::max(a.left, b.left), std::max(a.top, b.top),
                 std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

inline bool IsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// The smallest rectangle holding A and B; an empty one adds nothing.
inline RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT {std::min(a.left, b.left), std::min(a.top, b.top),
                 std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace Gdi
