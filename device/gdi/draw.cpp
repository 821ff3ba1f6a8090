// device/gdi/draw.cpp: lines, rectangles, fills, pixels and blits with GDI's pixel rules:
// a line leaves out its last point; a rectangle's outline runs along its left and top edges
// and one pixel inside its right and bottom edges; fills cover left..right-1, top..bottom-1.
#include <cmath>
#include <cstdlib>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/canvas.h"
#include "device/gdi/gdi_api.h"

using namespace Gdi;

namespace {

// Turns drawing calls into pixels on a context's surface and, where a recorder is attached, into
// display-list items. An entry point looks up the context under the global lock, maps logical
// coordinates to device ones through a Canvas, draws, and records last. Lines and rectangle
// outlines run through Segment and Dot. Blits run through Blit, which picks a fast row copy or the
// per-pixel BlitPixels. The current position kept in the context's state carries from MoveToEx to
// LineTo, and from one LineTo to the next.
struct PenInfo {
    bool null = false;
    int width = 1;
    int style = PS_SOLID;
    COLORREF color = 0;
};

// If the selected pen has been deleted, the lookup fails and the defaults stand: solid, black, one
// pixel wide.
PenInfo PenOf(const Dc& dc)
{
    PenInfo info;
    if (Pen* pen = Find<Pen>(dc.state.pen)) {
        info.null = pen->style == PS_NULL;
        info.width = pen->width;
        info.style = pen->style;
        info.color = pen->color;
    }
    return info;
}

void Dot(Canvas& canvas, int x, int y, const PenInfo& pen, int rop2)
{
    uint32_t pixel = PixelOf(pen.color);
    if (pen.width <= 1) {
        canvas.MixPixel(x, y, pixel, rop2);
        return;
    }
    // A wide pen stamps a square around the point. Width 3 starts at -1 and covers offsets -1..1;
    // width 2 also starts at -1 but covers -1..0, so even widths lean up and to the left.
    int start = -(pen.width / 2);
    for (int dy = start; dy < start + pen.width; ++dy)
        for (int dx = start; dx < start + pen.width; ++dx)
            canvas.MixPixel(x + dx, y + dy, pixel, rop2);
}

// Bresenham from A to B in device coordinates, B left out.
void Segment(Canvas& canvas, POINT a, POINT b, const PenInfo& pen, int rop2, int& dashPhase)
{
    // dx is kept positive and dy negative, so one error term serves every direction. From (0,0) to
    // (4,2): dx = 4, dy = -2, err = 2, and the dots are (0,0), (1,1), (2,1), (3,2).
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    // The test comes before the drawing, so equal end points draw nothing. In a polyline the next
    // segment starts with the point left out here, so a joint is drawn once.
    while (x != b.x || y != b.y) {
        // The phase belongs to the caller and advances in the gaps too, so the dash pattern runs
        // on around corners instead of restarting at each segment.
        bool on = pen.style != PS_DASH || (dashPhase % 8) < 6;   // dashes: 6 on, 2 off
        ++dashPhase;
        if (on)
            Dot(canvas, x, y, pen, rop2);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Expects POINTS already in device coordinates, because the box is compared with the canvas's
// device clip box.
void RecordLine(Canvas& canvas, const std::vector<POINT>& points, const PenInfo& pen)
{
    if (!canvas.Recording() || pen.null || points.size() < 2)
        return;
    // The box is half-open, hence the + 1. A horizontal line from (2,5) to (9,5) gives {2, 5, 10,
    // 6}; without the + 1 it would have no height and be dropped as empty.
    RECT box {points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (const POINT& p : points)
        box = RECT {std::min(box.left, p.x), std::min(box.top, p.y),
                    std::max(box.right, p.x + 1), std::max(box.bottom, p.y + 1)};
    if (IsEmpty(Intersect(box, canvas.Clip())))
        return;
    DrawnLine line;
    line.points = points;
    line.color = pen.color;
    line.width = pen.width;
    line.style = pen.style;
    line.rop2 = canvas.Context().state.rop2;
    canvas.Record(std::move(line));
}

// Takes logical points and converts them itself. A null pen draws and records nothing but still
// counts as success, so the result is true in every case.
bool DrawPolyline(Dc& dc, const POINT* points, int count)
{
    Canvas canvas(dc);
    PenInfo pen = PenOf(dc);
    if (!pen.null) {
        // One phase for the whole polyline keeps the dashes continuous over its segments.
        int phase = 0;
        for (int i = 1; i < count; ++i)
            Segment(canvas, canvas.ToDevice(points[i - 1].x, points[i - 1].y),
                    canvas.ToDevice(points[i].x, points[i].y), pen, dc.state.rop2, phase);
    }
    if (canvas.Recording()) {               // the points are copied only for the record
        std::vector<POINT> device;
        device.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            device.push_back(canvas.ToDevice(points[i].x, points[i].y));
        RecordLine(canvas, device, pen);
    }
    return true;
}

// Pattern, source and destination combined by a ternary raster operation: bit (p << 2 |
// s << 1 | d) of the operation's third byte is the result.
uint32_t Ternary(DWORD rop, uint32_t p, uint32_t s, uint32_t d)
{
    // The third byte is a truth table with one bit for each combination of p, s and d. SRCCOPY
    // (0x00CC0020) gives 0xCC, with bits 2, 3, 6 and 7 set: exactly the entries where s is 1, so
    // the result is the source.
    uint32_t table = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(table & (1u << i)))
            continue;
        // Works on all bits of the pixel at once: each set table entry contributes the positions
        // where p, s and d match its index.
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    // The complements above set the unused top byte; the mask clears it again.
    return r & 0xFFFFFF;
}

// Compares the table's entries for s = 1 (moved down by 2) with those for s = 0 (mask 0x33). If
// they agree, the source cannot change the result. SRCCOPY's 0xCC gives 0x33 against 0x00, so it
// needs one; PATCOPY's 0xF0 gives 0x30 on both sides, so it does not.
bool UsesSource(DWORD rop)
{
    uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}

// The name is used only in records. It is empty without a memory context, and also when the
// selected bitmap has been deleted, although the context can still draw from its pixels.
std::string SourceName(const Dc* src)
{
    if (!src || !src->memory)
        return {};
    Bitmap* bitmap = Find<Bitmap>(src->state.bitmap);
    return bitmap ? bitmap->name : std::string();
}

// Expects DEST with ordered edges and VISIBLE lying inside it, as Blit prepares them. Returns
// false only when the operation needs a source and there is no surface to read or a source size of
// 0.
bool BlitPixels(Canvas& canvas, const RECT& dest, const RECT& visible, Dc* src, int sx, int sy,
                int sw, int sh, DWORD rop, uint32_t pattern, bool needSource);

// Copies (w x h) from SRC's logical (sx, sy) scaled onto DST's logical rectangle.
bool Blit(Dc& dst, int x, int y, int w, int h, Dc* src, int sx, int sy, int sw, int sh, DWORD rop)
{
    Canvas canvas(dst);
    RECT dest = canvas.ToDevice(RECT {x, y, x + w, y + h});
    // A negative width or height arrives as crossed edges. With no viewport offset, x = 50 and w =
    // -10 become 40..50, so the intersection and the loops below can count upwards.
    if (dest.right < dest.left)
        std::swap(dest.left, dest.right);
    if (dest.bottom < dest.top)
        std::swap(dest.top, dest.bottom);
    RECT visible = Intersect(dest, canvas.Clip());
    // A null or deleted brush counts as white in the pattern.
    uint32_t pattern = PixelOf(BrushColor(static_cast<HBRUSH>(dst.state.brush)).value_or(0xFFFFFF));
    int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    bool needSource = UsesSource(rop);
    // The row copy is limited to different surfaces because rows of one surface could overlap;
    // BlitPixels handles that case by reading the source into a buffer first.
    if (rop == SRCCOPY && src && src->surface && dst.surface && src->surface != dst.surface &&
        dw == std::abs(sw) && dh == std::abs(sh)) {
        // Unscaled copy between surfaces: row by row.
        POINT so {sx + src->state.viewport.x + src->surfaceOrigin.x - dest.left,
                  sy + src->state.viewport.y + src->surfaceOrigin.y - dest.top};
        // SO leads from a destination device position to the source surface, TO to the destination
        // surface. With dest.left = 10, sx = 3 and no other offsets, so.x is -7, and device column
        // 10 reads source column 3.
        POINT to = dst.surfaceOrigin;
        for (int yy = visible.top; yy < visible.bottom; ++yy) {
            // Rows beyond the source are skipped and leave the destination as it was.
            int py = yy + so.y;
            if (py < 0 || py >= src->surface->Height())
                continue;
            // Limits the columns to those the source has. With so.x = -7 and a source 5 wide,
            // device columns 7..11 are available; a visible part from 10 on copies columns 10 and
            // 11 from source columns 3 and 4.
            int x0 = std::max<int>(visible.left, -so.x);
            int x1 = std::min<int>(visible.right, src->surface->Width() - so.x);
            if (x1 > x0)
                std::copy(src->surface->Row(py) + x0 + so.x, src->surface->Row(py) + x1 + so.x,
                          dst.surface->Row(yy + to.y) + x0 + to.x);
        }
    } else {
        // On failure nothing has been drawn, and the early return keeps it out of the record.
        if (!BlitPixels(canvas, dest, visible, src, sx, sy, sw, sh, rop, pattern, needSource))
            return false;
    }
    // The record holds the destination in device coordinates but the source position as the caller
    // gave it. PatBlt ends here too, as a blit with an empty source name and a source size of 0 x
    // 0.
    if (canvas.Recording() && !IsEmpty(visible)) {
        DrawnBlit blit;
        blit.source = SourceName(src);
        blit.dest = dest;
        blit.visible = visible;
        blit.src = POINT {sx, sy};
        blit.srcSize = SIZE {sw, sh};
        blit.rop = rop;
        canvas.Record(std::move(blit));
    }
    return true;
}

// The general blit: any raster operation, scaling by nearest pixel.
bool BlitPixels(Canvas& canvas, const RECT& dest, const RECT& visible, Dc* src, int sx, int sy,
                int sw, int sh, DWORD rop, uint32_t pattern, bool needSource)
{
    int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    std::vector<uint32_t> source;
    std::vector<uint8_t> present;
    if (needSource) {
        if (!src || !src->surface || sw == 0 || sh == 0)
            return false;
        // Read the source first: source and destination may be the same surface.
        source.assign(static_cast<size_t>(std::max(0, dw)) * std::max(0, dh), 0);
        // Marks the destination pixels that have a source pixel. Without it, positions outside the
        // source would be taken for black, the buffer's initial 0.
        present.assign(source.size(), 0);
        POINT so {sx + src->state.viewport.x + src->surfaceOrigin.x, sy + src->state.viewport.y + src->surfaceOrigin.y};
        for (int j = 0; j < dh; ++j) {
            // The whole destination is sampled, clipped parts included, so the buffers can be
            // indexed by position within DEST. When dw or dh is 0 or less these loops do not run,
            // and the divisions below are not reached.
            for (int i = 0; i < dw; ++i) {
                // Nearest pixel, rounded down: a source 2 wide on a destination 4 wide reads
                // columns 0, 0, 1, 1. The 64-bit product keeps large sizes from overflowing.
                int px = so.x + static_cast<int>(static_cast<int64_t>(i) * std::abs(sw) / dw);
                int py = so.y + static_cast<int>(static_cast<int64_t>(j) * std::abs(sh) / dh);
                if (src->surface->Contains(px, py)) {
                    source[static_cast<size_t>(j) * dw + i] = src->surface->Get(px, py);
                    present[static_cast<size_t>(j) * dw + i] = 1;
                }
            }
        }
    }
    for (int yy = visible.top; yy < visible.bottom; ++yy) {
        for (int xx = visible.left; xx < visible.right; ++xx) {
            size_t index = static_cast<size_t>(yy - dest.top) * dw + (xx - dest.left);
            if (needSource && !present[index])
                continue;
            uint32_t s = needSource ? source[index] : 0;
            // The destination is read back for each pixel because the operation may combine it
            // with the source and the pattern.
            canvas.Put(xx, yy, Ternary(rop, pattern, s, canvas.Get(xx, yy)));
        }
    }
    return true;
}

// Expects RECT in device coordinates. A missing colour is recorded as a null brush with colour 0.
void RecordFill(Canvas& canvas, const RECT& rect, std::optional<COLORREF> color)
{
    RECT visible = Intersect(rect, canvas.Clip());
    if (!canvas.Recording() || IsEmpty(visible))
        return;
    DrawnFill fill;
    fill.rect = rect;
    fill.visible = visible;
    fill.color = color.value_or(0);
    fill.nullBrush = !color;
    canvas.Record(fill);
}

} // namespace

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // The old position is handed out before it is overwritten.
    if (lppt)
        *lppt = dc->state.position;
    // The position is stored in logical coordinates and converted only when a line is drawn, so a
    // viewport change in between moves the start of that line too.
    dc->state.position = POINT {x, y};
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    POINT points[2] = {dc->state.position, POINT {x, y}};
    DrawPolyline(*dc, points, 2);
    // The end point was not drawn; as the new position it becomes the first pixel of the next
    // LineTo. The position moves with a null pen as well.
    dc->state.position = POINT {x, y};
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Neither uses nor changes the current position, unlike LineTo.
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return DrawPolyline(*dc, apt, cpt) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    Canvas canvas(*dc);
    PenInfo pen = PenOf(*dc);
    std::optional<COLORREF> brush = BrushColor(static_cast<HBRUSH>(dc->state.brush));
    RECT outer = canvas.ToDevice(RECT {left, top, right, bottom});
    // With a pen the fill keeps clear of the outline: 0..10 gives an inner part of 1..9, so pixels
    // 1..8 are filled and the outline takes 0 and 9. With a null pen the fill starts at 0 but
    // still ends at pixel 8.
    int inset = pen.null ? 0 : 1;
    RECT inner {outer.left + inset, outer.top + inset, outer.right - 1, outer.bottom - 1};
    if (brush) {
        canvas.FillDevice(inner, PixelOf(*brush), dc->state.rop2);
        RecordFill(canvas, inner, brush);
    }
    // A rectangle without width or height has no outline; the right - 1 and bottom - 1 below would
    // fall before its left and top edges.
    if (!pen.null && right - left >= 1 && bottom - top >= 1) {
        // Five points close the outline. Since a segment omits its last point and the next begins
        // there, the corners of an ordinary rectangle are mixed once, which matters for raster
        // modes that invert.
        POINT outline[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
        Canvas c(*dc);
        PenInfo p = pen;
        int phase = 0;
        std::vector<POINT> device;
        for (const POINT& pt : outline)
            device.push_back(c.ToDevice(pt.x, pt.y));
        for (size_t i = 1; i < device.size(); ++i)
            Segment(c, device[i - 1], device[i], p, dc->state.rop2, phase);
        RecordLine(c, device, p);
    }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// An ellipse inside the rectangle: outline with the pen, inside with the brush.
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    Canvas canvas(*dc);
    PenInfo pen = PenOf(*dc);
    std::optional<COLORREF> brush = BrushColor(static_cast<HBRUSH>(dc->state.brush));
    // The 1 is taken off so that r's right and bottom edges are the last pixels of the shape; the
    // loops below therefore use <=.
    RECT r = canvas.ToDevice(RECT {left, top, right - 1, bottom - 1});
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    // A shape one pixel wide or high, or one with crossed edges, draws nothing and succeeds; the
    // division by ry needs this check.
    if (rx <= 0 || ry <= 0)
        return TRUE;
    for (int y = r.top; y <= r.bottom; ++y) {
        double t = (y - cy) / ry;
        // Half the width of the ellipse at this row. With rx = ry = 5 and cy = 5, row 2 has t =
        // -0.6 and half = 4, so it spans cx - 4 to cx + 4. The max keeps rounding errors from
        // giving sqrt a negative number.
        double half = rx * std::sqrt(std::max(0.0, 1 - t * t));
        int x0 = static_cast<int>(std::lround(cx - half)), x1 = static_cast<int>(std::lround(cx + half));
        for (int x = x0; x <= x1; ++x) {
            // The outline is the two end pixels of a row, plus the whole first and last rows. With
            // a null pen these pixels go to the brush.
            bool edge = x == x0 || x == x1 || y == r.top || y == r.bottom;
            if (edge && !pen.null)
                Dot(canvas, x, y, pen, dc->state.rop2);
            else if (brush)
                canvas.MixPixel(x, y, PixelOf(*brush), dc->state.rop2);
        }
    }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hDC);
    if (!dc)
        return 0;
    if (!lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // HBR may also be a system colour index plus 1, which BrushColor resolves without an object.
    std::optional<COLORREF> color = BrushColor(hbr);
    if (!color) {
        // BrushColor gives no colour both for the null brush and for an unknown handle; this
        // lookup tells them apart, so only the unknown one is an error.
        if (!Find<Brush>(hbr)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        return 1;                          // the null brush paints nothing
    }
    Canvas canvas(*dc);
    RECT rc = canvas.ToDevice(*lprc);
    canvas.FillDevice(rc, PixelOf(*color));
    RecordFill(canvas, rc, color);
    return 1;
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // There is no source here, so an operation that depends on one is refused: PATCOPY passes,
    // SRCCOPY does not. After this check Blit cannot fail for lack of a source.
    if (UsesSource(rop)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Blit(*dc, x, y, w, h, nullptr, 0, 0, 0, 0, rop) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Canvas canvas(*dc);
    POINT p = canvas.ToDevice(x, y);
    // A clipped pixel is reported as CLR_INVALID without setting an error code, whereas a bad
    // handle sets one in FindDc.
    if (!canvas.Visible(p.x, p.y))
        return CLR_INVALID;
    canvas.Put(p.x, p.y, PixelOf(color));
    return color & 0xFFFFFF;
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Canvas canvas(*dc);
    POINT p = canvas.ToDevice(x, y);
    // A position outside the visible area cannot be read, even if a pixel was drawn there earlier.
    if (!canvas.Visible(p.x, p.y))
        return CLR_INVALID;
    return ColorOf(canvas.Get(p.x, p.y));
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

// A dotted outline drawn by inverting: drawing it twice restores the pixels.
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hDC);
    if (!dc || !lprc)
        return FALSE;
    Canvas canvas(*dc);
    RECT r = canvas.ToDevice(*lprc);
    for (int x = r.left; x < r.right; x += 2) {
        // R2_NOT ignores the pen colour, so the 0 passed here has no effect.
        canvas.MixPixel(x, r.top, 0, R2_NOT);
        canvas.MixPixel(x, r.bottom - 1, 0, R2_NOT);
    }
    // Starts at top + 2 and stops before the bottom row, because the loop above has already
    // inverted the corners; a second inversion would undo them. A 6 x 6 rectangle at 0 gets
    // columns 0, 2, 4 in rows 0 and 5, then rows 2 and 4 in columns 0 and 5.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        canvas.MixPixel(r.left, y, 0, R2_NOT);
        canvas.MixPixel(r.right - 1, y, 0, R2_NOT);
    }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
try {
    // Equal source and destination sizes make this an unscaled copy, which lets Blit use its row
    // copy for SRCCOPY. Locking and handle checks happen in StretchBlt.
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
try {
    std::scoped_lock lock(Lock());
    Dc* dst = FindDc(hdcDest);
    if (!dst)
        return FALSE;
    // Looked up with Find, not FindDc, so that a missing source sets an error only if the
    // operation reads one; BLACKNESS works with a null source.
    Dc* src = hdcSrc ? Find<Dc>(hdcSrc) : nullptr;
    if (UsesSource(rop) && !src) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return Blit(*dst, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, rop) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Copies (and stretches) from a context or a bitmap, leaving out pixels of the transparent colour.
BOOL WINAPI TransparentImage(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                             HANDLE hSrc, int xSrc, int ySrc, int wSrc, int hSrcHeight, COLORREF transparent)
try {
    std::scoped_lock lock(Lock());
    Dc* dst = FindDc(hdcDest);
    if (!dst)
        return FALSE;
    std::shared_ptr<Surface> source;
    POINT origin {xSrc, ySrc};
    std::string name;
    // For a context the source position is logical and must be moved by its viewport and surface
    // origin; a bitmap is addressed directly in its own pixels.
    if (Dc* src = Find<Dc>(hSrc)) {
        source = src->surface;
        origin = POINT {xSrc + src->state.viewport.x + src->surfaceOrigin.x, ySrc + src->state.viewport.y + src->surfaceOrigin.y};
        name = SourceName(src);
    } else if (Bitmap* bitmap = Find<Bitmap>(hSrc)) {
        source = bitmap->surface;
        name = bitmap->name;
    }
    // Sizes must be positive here: no mirrored forms are accepted, and the divisions by wDest and
    // hDest rely on it. The error code tells a missing source from a bad size.
    if (!source || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrcHeight <= 0) {
        SetLastError(source ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Canvas canvas(*dst);
    RECT dest = canvas.ToDevice(RECT {xDest, yDest, xDest + wDest, yDest + hDest});
    // The key is converted to the surface's pixel form once, so the loop can compare stored pixels
    // directly.
    uint32_t key = PixelOf(transparent);
    for (int j = 0; j < hDest; ++j) {
        for (int i = 0; i < wDest; ++i) {
            // Nearest pixel, rounded down: with wSrc = 3 and wDest = 6, i = 5 reads column 15 / 6
            // = 2.
            int px = origin.x + i * wSrc / wDest, py = origin.y + j * hSrcHeight / hDest;
            if (!source->Contains(px, py))
                continue;
            uint32_t pixel = source->Get(px, py);
            if (pixel != key)
                canvas.Put(dest.left + i, dest.top + j, pixel);
        }
    }
    RECT visible = Intersect(dest, canvas.Clip());
    if (canvas.Recording() && !IsEmpty(visible)) {
        DrawnBlit blit;
        blit.source = name;
        blit.dest = dest;
        blit.visible = visible;
        blit.src = POINT {xSrc, ySrc};
        blit.srcSize = SIZE {wSrc, hSrcHeight};
        // Recorded as a plain copy; the transparent colour is not kept in the record.
        blit.rop = SRCCOPY;
        canvas.Record(std::move(blit));
    }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}
