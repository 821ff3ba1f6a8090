// device/gdi/gdi_objects.cpp: the object table, stock objects, contexts, object calls and system
// colours.
#include "device/gdi/gdi_objects.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <unordered_map>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/rect_math.h"
#include "device/gdi/system_font.h"

namespace Gdi {
namespace {

// Holds the GDI objects in one table keyed by handle and implements the calls that create, select,
// query and delete them. A handle is a plain number and not a pointer, so a stale one is just not
// found. Stock objects have a number range of their own and are made on first need. A context
// stores the handles of its selected objects, but shares ownership of the bitmap's surface, so the
// pixels outlive a deleted bitmap. One recursive lock guards the table, because the calls nest.
constexpr uintptr_t kStockBase = 0x1F000000;
constexpr uintptr_t kFirstHandle = 0x20000000;

// The mutex is recursive because an entry point holds it while FindAny, Insert and Stock take it
// again.
struct State {
    std::recursive_mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
    uintptr_t next = kFirstHandle;
    bool stockMade = false;
};

State& S()
{
    // Never deleted, so handles can still be looked up while other static objects are destroyed at
    // exit.
    static State* state = new State;
    return *state;
}

// The key must follow the same formula as Stock, which computes a handle without looking in the
// table. The stock mark is what makes DeleteObject leave the object alone.
void AddStock(int id, std::unique_ptr<Object> object)
{
    object->stock = true;
    S().objects[kStockBase + static_cast<uintptr_t>(id) * 4] = std::move(object);
}

std::unique_ptr<Object> SolidBrush(COLORREF color, bool null = false)
{
    auto brush = std::make_unique<Brush>();
    brush->color = color;
    brush->null = null;
    return brush;
}

std::unique_ptr<Object> SolidPen(COLORREF color, int style = PS_SOLID)
{
    auto pen = std::make_unique<Pen>();
    pen->color = color;
    pen->style = style;
    return pen;
}

// Callers hold the lock; both FindAny and Stock take it first.
void MakeStock()
{
    State& s = S();
    if (s.stockMade)
        return;
    s.stockMade = true;
    AddStock(WHITE_BRUSH, SolidBrush(RGB(255, 255, 255)));
    AddStock(LTGRAY_BRUSH, SolidBrush(RGB(192, 192, 192)));
    AddStock(GRAY_BRUSH, SolidBrush(RGB(128, 128, 128)));
    AddStock(DKGRAY_BRUSH, SolidBrush(RGB(64, 64, 64)));
    AddStock(BLACK_BRUSH, SolidBrush(RGB(0, 0, 0)));
    AddStock(NULL_BRUSH, SolidBrush(0, true));
    AddStock(WHITE_PEN, SolidPen(RGB(255, 255, 255)));
    AddStock(BLACK_PEN, SolidPen(RGB(0, 0, 0)));
    AddStock(NULL_PEN, SolidPen(0, PS_NULL));
    auto font = std::make_unique<Font>();
    font->lf = SystemFontDescription();
    AddStock(SYSTEM_FONT, std::move(font));
    auto bitmap = std::make_unique<Bitmap>();  // what a new memory context holds: 1 x 1
    bitmap->surface = std::make_shared<Surface>(1, 1, 0);
    AddStock(kDefaultBitmapStock, std::move(bitmap));
}

// Holds handles only. Each is looked up again when used, so a deleted object is noticed at that
// point.
DcState DefaultState()
{
    DcState state;
    state.pen = Stock(BLACK_PEN);
    state.brush = Stock(WHITE_BRUSH);
    state.font = Stock(SYSTEM_FONT);
    state.bitmap = Stock(kDefaultBitmapStock);
    return state;
}

} // namespace

std::recursive_mutex& Lock()
{
    return S().lock;
}

HGDIOBJ Insert(std::unique_ptr<Object> object)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    // The counter only moves forward, so a deleted handle does not come to name a later object.
    uintptr_t value = s.next;
    s.next += 4;
    s.objects[value] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(value);
}

// The table keeps ownership. The pointer is good only until the object is removed, so callers hold
// Lock() for as long as they use it.
Object* FindAny(HGDIOBJ handle)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    // A stock handle is a computed number that may arrive before any object exists, so the stock
    // objects are made before the search.
    MakeStock();
    auto it = s.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == s.objects.end() ? nullptr : it->second.get();
}

// Destroys the object without regard to its kind or stock mark; DeleteObject and DeleteDC make
// those checks first.
bool Remove(HGDIOBJ handle)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    return s.objects.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

HGDIOBJ Stock(int id)
{
    std::scoped_lock lock(Lock());
    MakeStock();
    // Does not check that the id has an object; GetStockObject filters the ids that callers may
    // ask for.
    return reinterpret_cast<HGDIOBJ>(kStockBase + static_cast<uintptr_t>(id) * 4);
}

// Sets the error code itself, so an entry point only has to return its own failure value. Find is
// used directly where a missing context is no error.
Dc* FindDc(HDC hdc)
{
    Dc* dc = Find<Dc>(hdc);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// ORIGIN is the surface pixel where the context's device position (0,0) lies, and CLIP is in
// device coordinates.
HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, RECT clip, HWND window)
{
    std::scoped_lock lock(Lock());
    auto dc = std::make_unique<Dc>();
    dc->surface = std::move(surface);
    dc->surfaceOrigin = origin;
    dc->systemClip = clip;
    dc->window = window;
    dc->state = DefaultState();
    return static_cast<HDC>(Insert(std::move(dc)));
}

void SetDcRecorder(HDC hdc, std::shared_ptr<DisplayList> recorder)
{
    std::scoped_lock lock(Lock());
    // An unknown handle is ignored without an error.
    if (Dc* dc = Find<Dc>(hdc))
        dc->recorder = std::move(recorder);
}

RECT ClipBoxOf(const Dc& dc)
{
    RECT box = dc.systemClip;
    if (dc.surface) {
        // The surface's area seen from the context's device coordinates. A 240 x 320 surface with
        // origin (10,26) gives {-10, -26, 230, 294}, so drawing cannot leave the surface whatever
        // systemClip says.
        RECT bounds {-dc.surfaceOrigin.x, -dc.surfaceOrigin.y,
                     dc.surface->Width() - dc.surfaceOrigin.x, dc.surface->Height() - dc.surfaceOrigin.y};
        box = Intersect(box, bounds);
    }
    // The clip set on the context can only narrow the area further.
    if (dc.state.clip)
        box = Intersect(box, *dc.state.clip);
    return box;
}

std::optional<COLORREF> BrushColor(HBRUSH brush)
{
    auto value = reinterpret_cast<uintptr_t>(brush);
    // Small values are system colour indexes plus 1, the form GetSysColorBrush returns, and have
    // no object in the table. Real handles start far above this range.
    if (value >= 1 && value <= COLOR_STATICTEXT + 1)
        return GetSysColor(static_cast<int>(value - 1));
    Brush* b = Find<Brush>(brush);
    // No colour means either the null brush or no such brush; a caller that must tell them apart
    // looks the handle up, as FillRect does.
    if (!b || b->null)
        return std::nullopt;
    return b->color;
}

} // namespace Gdi

using namespace Gdi;

HDC WINAPI CreateCompatibleDC(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    // A null context is allowed, a bad one is not.
    if (hdc && !FindDc(hdc))
        return nullptr;
    auto dc = std::make_unique<Dc>();
    dc->memory = true;
    dc->state = DefaultState();
    // Until a bitmap is selected the context draws on the stock bitmap's single pixel, and the 1 x
    // 1 clip below matches it. The lookup cannot fail, because DefaultState has just had the stock
    // objects made.
    dc->surface = Find<Bitmap>(dc->state.bitmap)->surface;
    dc->systemClip = RECT {0, 0, 1, 1};
    return static_cast<HDC>(Insert(std::move(dc)));
} catch (...) {
    return FailedAtEdge<HDC>(nullptr);
}

BOOL WINAPI DeleteDC(HDC hdc)
try {
    std::scoped_lock lock(Lock());
    if (!FindDc(hdc))
        return FALSE;
    // Only the context goes. The objects selected into it stay in the table and must be deleted on
    // their own.
    return Remove(hdc) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy)
try {
    std::scoped_lock lock(Lock());
    if (hdc && !FindDc(hdc))
        return nullptr;
    // The product is formed in 64 bits so that it cannot overflow. The limit is 67108864 pixels:
    // 8192 x 8192 just passes.
    if (cx < 0 || cy < 0 || static_cast<int64_t>(cx) * cy > (1 << 26)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    // A size of 0 becomes 1, so a bitmap has at least one pixel.
    bitmap->surface = std::make_shared<Surface>(std::max(cx, 1), std::max(cy, 1), 0);
    return static_cast<HBITMAP>(Insert(std::move(bitmap)));
} catch (...) {
    return FailedAtEdge<HBITMAP>(nullptr);
}

// 32-bit rows top to bottom (lpBits may be null: black); other depths are given as 32-bit.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
try {
    (void)nPlanes;
    // The size checks and the black start come from here; a null context is accepted there.
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, nWidth, nHeight);
    if (bitmap && lpBits && nBitCount == 32) {
        std::scoped_lock lock(Lock());
        Surface& s = *Find<Bitmap>(bitmap)->surface;
        std::memcpy(s.Data(), lpBits, static_cast<size_t>(nWidth) * nHeight * 4);
        // Stored pixels carry nothing in the top byte. If the caller's bits stayed there,
        // comparisons of whole pixels, such as the transparent key in TransparentImage, would fail
        // on equal colours.
        for (int i = 0; i < nWidth * nHeight; ++i)
            s.Data()[i] &= 0xFFFFFF;
    }
    return bitmap;
} catch (...) {
    return FailedAtEdge<HBITMAP>(nullptr);
}

// 32-bit sections only; the bits are the bitmap's pixels, rows top to bottom whatever the
// sign of biHeight.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD offset)
try {
    (void)usage;
    (void)hSection;
    (void)offset;
    if (!pbmi || pbmi->bmiHeader.biBitCount != 32 || pbmi->bmiHeader.biWidth <= 0 ||
        pbmi->bmiHeader.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the size counts here, since the sign makes no difference to the row order.
    int height = std::abs(pbmi->bmiHeader.biHeight);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, pbmi->bmiHeader.biWidth, height);
    // The caller gets a pointer straight into the surface, so what it writes is in the bitmap at
    // once. It stays good as long as the surface does.
    if (bitmap && ppvBits) {
        std::scoped_lock lock(Lock());
        *ppvBits = Find<Bitmap>(bitmap)->surface->Data();
    }
    return bitmap;
} catch (...) {
    return FailedAtEdge<HBITMAP>(nullptr);
}

int WINAPI GetDeviceCaps(HDC hdc, int index)
try {
    std::scoped_lock lock(Lock());
    // The context is only checked; the answers are the same for every one.
    if (!FindDc(hdc))
        return 0;
    switch (index) {
    case DRIVERVERSION: return 0x0300;
    case TECHNOLOGY:    return DT_RASDISPLAY;
    case HORZSIZE:      return 58;     // millimetres of a 3.5-inch 240 x 320 screen
    case VERTSIZE:      return 77;
    case HORZRES:       return 240;
    case VERTRES:       return 320;
    case BITSPIXEL:     return 32;
    case PLANES:        return 1;
    // The Windows convention for a device with more than 8 bits per pixel.
    case NUMCOLORS:     return -1;
    case RASTERCAPS:    return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:    return 96;
    case LOGPIXELSY:    return 96;
    }
    return 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}

HGDIOBJ WINAPI GetStockObject(int i)
try {
    // Lets through the stock brushes and pens plus the system font. Stock would return a handle
    // for any number, even one with no object behind it.
    if (i < WHITE_BRUSH || i > NULL_PEN) {
        if (i != SYSTEM_FONT)
            return nullptr;
    }
    return Stock(i);
} catch (...) {
    return FailedAtEdge<HGDIOBJ>(nullptr);
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
try {
    // No lock is needed while the object is still private; Insert takes it. The other simple
    // creators below work the same way.
    auto pen = std::make_unique<Pen>();
    pen->style = iStyle;
    // Width 0 means a one-pixel pen in GDI, and the drawing code expects at least 1.
    pen->width = std::max(1, cWidth);
    pen->color = color & 0xFFFFFF;
    return static_cast<HPEN>(Insert(std::move(pen)));
} catch (...) {
    return FailedAtEdge<HPEN>(nullptr);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
try {
    auto brush = std::make_unique<Brush>();
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Insert(std::move(brush)));
} catch (...) {
    return FailedAtEdge<HBRUSH>(nullptr);
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf)
try {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->lf = *lplf;
    // Ends a name that fills the whole array, so that later reads stop inside it.
    font->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Insert(std::move(font)));
} catch (...) {
    return FailedAtEdge<HFONT>(nullptr);
}

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
try {
    auto region = std::make_unique<Region>();
    // Corners may come in either order; sorting them keeps the stored rectangle from being
    // inverted.
    region->rect = RECT {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return static_cast<HRGN>(Insert(std::move(region)));
} catch (...) {
    return FailedAtEdge<HRGN>(nullptr);
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect)
try {
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
} catch (...) {
    return FailedAtEdge<HRGN>(nullptr);
}

int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv)
try {
    std::scoped_lock lock(Lock());
    Object* object = FindAny(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Follows GetObject's convention: without a buffer it returns the size needed, and a buffer
    // that is too small gets an error and no partial copy.
    auto give = [&](const auto& value) {
        int size = static_cast<int>(sizeof value);
        if (!pv)
            return size;
        if (c < size) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(pv, &value, sizeof value);
        return size;
    };
    if (auto* font = dynamic_cast<Font*>(object))
        return give(font->lf);
    if (auto* pen = dynamic_cast<Pen*>(object))
        return give(LOGPEN {static_cast<UINT>(pen->style), POINT {pen->width, 0}, pen->color});
    if (auto* brush = dynamic_cast<Brush*>(object))
        return give(LOGBRUSH {brush->null ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), brush->color, 0});
    if (auto* bitmap = dynamic_cast<Bitmap*>(object)) {
        // Reports the real storage: 4 bytes per pixel, so 240 pixels make rows of 960 bytes, and a
        // pointer to the live pixels rather than a copy.
        BITMAP bm {0, bitmap->surface->Width(), bitmap->surface->Height(),
                   bitmap->surface->Width() * 4, 1, 32, bitmap->surface->Data()};
        return give(bm);
    }
    // Reached by the kinds without a description here, such as regions and contexts.
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
try {
    std::scoped_lock lock(Lock());
    Object* object = FindAny(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (object->GetKind()) {
    case Kind::Pen:    return OBJ_PEN;
    case Kind::Brush:  return OBJ_BRUSH;
    case Kind::Font:   return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc:     return static_cast<Dc*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    default:           return 0;
    }
} catch (...) {
    return FailedAtEdge<DWORD>(0);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    Object* object = FindAny(h);
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ old = nullptr;
    switch (object->GetKind()) {
    // Returns the previous handle so that the caller can select it back. The handle is stored
    // unchecked against later deletion.
    case Kind::Pen:   old = dc->state.pen; dc->state.pen = h; return old;
    case Kind::Brush: old = dc->state.brush; dc->state.brush = h; return old;
    case Kind::Font:  old = dc->state.font; dc->state.font = h; return old;
    case Kind::Region:
        // A region is not held as a selected object: it goes to SelectClipRgn, and the result is
        // that call's number in the form of a handle, not an old region.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    case Kind::Bitmap: {
        // Only memory contexts take a bitmap; other contexts keep the surface they were created
        // with.
        if (!dc->memory) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto* bitmap = static_cast<Bitmap*>(object);
        old = dc->state.bitmap;
        dc->state.bitmap = h;
        // Surface and clip must change together, or drawing would be limited by the size of the
        // previous bitmap. The shared surface keeps the pixels alive after DeleteObject.
        dc->surface = bitmap->surface;
        dc->systemClip = RECT {0, 0, bitmap->surface->Width(), bitmap->surface->Height()};
        return old;
    }
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
} catch (...) {
    return FailedAtEdge<HGDIOBJ>(nullptr);
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type)
try {
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    if (!dc)
        return nullptr;
    // The stored handle is returned as it is, even if its object has since been deleted.
    switch (type) {
    case OBJ_PEN:    return dc->state.pen;
    case OBJ_BRUSH:  return dc->state.brush;
    case OBJ_FONT:   return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap;
    }
    return nullptr;
} catch (...) {
    return FailedAtEdge<HGDIOBJ>(nullptr);
}

// A selected object may be deleted; the context keeps what it needs (pixels are shared) and
// draws with defaults where the object is gone.
BOOL WINAPI DeleteObject(HGDIOBJ ho)
try {
    std::scoped_lock lock(Lock());
    Object* object = FindAny(ho);
    // Contexts, icons and image lists are refused here; a context goes through DeleteDC.
    if (!object || object->GetKind() == Kind::Dc || object->GetKind() == Kind::Icon ||
        object->GetKind() == Kind::ImageList) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Reports success but keeps the object, because new contexts refer to the stock objects by
    // handle.
    if (object->stock)
        return TRUE;
    return Remove(ho) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Pocket PC's default scheme.
COLORREF WINAPI GetSysColor(int nIndex)
try {
    switch (nIndex) {
    case COLOR_SCROLLBAR:       return RGB(192, 192, 192);
    case COLOR_BACKGROUND:      return RGB(255, 255, 255);
    case COLOR_ACTIVECAPTION:   return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU:            return RGB(192, 192, 192);
    case COLOR_WINDOW:          return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:     return RGB(0, 0, 0);
    case COLOR_MENUTEXT:        return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:     return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:       return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:   return RGB(255, 255, 255);
    case COLOR_BTNFACE:         return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:       return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:        return RGB(128, 128, 128);
    case COLOR_BTNTEXT:         return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:    return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:      return RGB(0, 0, 0);
    case COLOR_3DLIGHT:         return RGB(224, 224, 224);
    case COLOR_INFOTEXT:        return RGB(0, 0, 0);
    case COLOR_INFOBK:          return RGB(255, 255, 225);
    case COLOR_STATIC:          return RGB(255, 255, 255);
    case COLOR_STATICTEXT:      return RGB(0, 0, 0);
    }
    // An unknown index gives black, not an error.
    return RGB(0, 0, 0);
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

HBRUSH WINAPI GetSysColorBrush(int nIndex)
try {
    // Makes no object: index 5 becomes the value 6, which BrushColor turns back into
    // GetSysColor(5). The + 1 keeps index 0 from looking like a null handle.
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(nIndex + 1));
} catch (...) {
    return FailedAtEdge<HBRUSH>(nullptr);
}
