// device/gdi/images.cpp: bitmaps and icons from module resources, icon drawing, image lists.
// A missing resource gives a null handle (ERROR_RESOURCE_NAME_NOT_FOUND); drawing with a null
// or stale handle draws nothing and fails.
#include <algorithm>
#include <utility>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/canvas.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/module_file_icons.h"
#include "device/gdi/module_resources.h"

using namespace Gdi;

namespace {

constexpr DWORD kResourceNameNotFound = 1814;   // ERROR_RESOURCE_NAME_NOT_FOUND

// Nearest-neighbour scaling. A cx or cy of zero or less keeps the art's own size on that axis
// alone, so 16x16 art asked for as 32 by 0 comes out 32 wide and 16 high.
std::shared_ptr<Surface> SurfaceOf(const PixelArt& art, int cx = 0, int cy = 0)
{
    int w = cx > 0 ? cx : art.width, h = cy > 0 ? cy : art.height;
    auto surface = std::make_shared<Surface>(w, h, 0);
    // Multiplying before dividing keeps the source index below the art's size: with 16 rows
    // stretched to 32, y = 31 reads row 31 * 16 / 32 = 15, the last one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            surface->Set(x, y, art.pixels[static_cast<size_t>(y * art.height / h) * art.width + x * art.width / w]);
    return surface;
}

// Samples with the same formula as SurfaceOf, so each mask entry belongs to the colour pixel at
// the same place; change both together. Unlike there, w and h must be the final size, as zero is
// not replaced by the art's size.
std::vector<uint8_t> MaskOf(const PixelArt& art, int w, int h)
{
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask[static_cast<size_t>(y) * w + x] =
                art.transparent[static_cast<size_t>(y * art.height / h) * art.width + x * art.width / w];
    return mask;
}

std::string NameOf(const PixelArt& art)
{
    return art.name;
}

// Expects the caller to hold Lock(), since it inserts into the table. The resource name stays with
// the bitmap so that an image list built from it can report where its pixels came from.
HBITMAP BitmapFromResource(HINSTANCE instance, LPCWSTR name, int cx, int cy)
{
    std::shared_ptr<const PixelArt> art = FindModuleResource(instance, name, PixelArt::Kind::Bitmap);
    if (!art) {
        SetLastError(kResourceNameNotFound);
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->surface = SurfaceOf(*art, cx, cy);
    bitmap->name = NameOf(*art);
    return static_cast<HBITMAP>(Insert(std::move(bitmap)));
}

HICON IconFromArt(const PixelArt& art, int cx, int cy)
{
    auto icon = std::make_unique<Icon>();
    icon->color = SurfaceOf(art, cx, cy);
    // The size is read back from the finished surface because cx and cy may be zero here.
    // DrawIconEx indexes the mask by the surface's width, so the two must agree.
    icon->transparent = MaskOf(art, icon->color->Width(), icon->color->Height());
    icon->name = NameOf(art);
    return static_cast<HICON>(Insert(std::move(icon)));
}

HICON IconFromResource(HINSTANCE instance, LPCWSTR name, int cx, int cy)
{
    std::shared_ptr<const PixelArt> art = FindModuleResource(instance, name, PixelArt::Kind::Icon);
    if (!art) {
        SetLastError(kResourceNameNotFound);
        return nullptr;
    }
    return IconFromArt(*art, cx, cy);
}

// Adds a drawing the caller has already put on the canvas to the context's recording. An image
// clipped away entirely leaves no entry. The index is the position in an image list, or -1 for an
// icon.
void RecordImage(Canvas& canvas, const std::string& name, int index, const RECT& dest, SIZE size)
{
    RECT visible = Intersect(dest, canvas.Clip());
    if (!canvas.Recording() || IsEmpty(visible))
        return;
    // dest stays whole while visible is the part inside the clipping: an image spanning x 0 to 16
    // with clipping from x = 10 is recorded with visible 10 to 16. A reader needs both to tell
    // which part of the source was shown.
    DrawnBlit blit;
    blit.source = name;
    blit.imageIndex = index;
    blit.dest = dest;
    blit.visible = visible;
    blit.srcSize = size;
    blit.rop = SRCCOPY;
    canvas.Record(std::move(blit));
}

// Appends the images of a bitmap cut into cx-wide pieces; TRANSPARENT(x, y, pixel) decides the mask.
template<typename IsTransparent>
int AddImages(ImageList& list, const Surface& source, IsTransparent isTransparent)
{
    // Remembered before anything is appended, because callers get the index of the first new
    // image, not the last.
    int first = static_cast<int>(list.images.size());
    // Columns that do not fill a whole image are dropped: a 70 pixel wide bitmap with cx 16 gives
    // 4 images and leaves the last 6 columns out. list.cx must not be zero.
    int count = source.Width() / list.cx;
    for (int n = 0; n < count; ++n) {
        ImageList::Image image;
        image.pixels.assign(static_cast<size_t>(list.cx) * list.cy, 0);
        image.transparent.assign(image.pixels.size(), 0);
        // A source lower than the list's height leaves the remaining rows at pixel value 0 and not
        // transparent; a higher one is cut off at the bottom.
        for (int y = 0; y < std::min(list.cy, source.Height()); ++y) {
            for (int x = 0; x < list.cx; ++x) {
                uint32_t pixel = source.Get(n * list.cx + x, y);
                size_t i = static_cast<size_t>(y) * list.cx + x;
                image.pixels[i] = pixel;
                // The predicate gets coordinates in the whole source bitmap, not in the piece, so
                // a mask bitmap laid out like the source can be looked up directly. A list without
                // mask skips the predicate and stores every pixel as opaque.
                image.transparent[i] = list.masked && isTransparent(n * list.cx + x, y, pixel) ? 1 : 0;
            }
        }
        list.images.push_back(std::move(image));
    }
    // A source narrower than one image adds nothing and gives -1, without an error code being set
    // here.
    return count > 0 ? first : -1;
}

} // namespace

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName)
try {
    std::scoped_lock lock(Lock());
    // Zero for both sizes keeps the resource's own size.
    return BitmapFromResource(hInstance, lpBitmapName, 0, 0);
} catch (...) {
    // The lock is already released when this handler runs, as the locals of a function try block
    // are destroyed first. Catching everything keeps C++ exceptions from crossing the API
    // boundary.
    return FailedAtEdge<HBITMAP>(nullptr);
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad)
try {
    std::scoped_lock lock(Lock());
    // Tested before the type, so a file request fails with ERROR_NOT_SUPPORTED whatever type it
    // names. The other load flags have no effect.
    if (fuLoad & LR_LOADFROMFILE) {
        SetLastError(ERROR_NOT_SUPPORTED);  // files are decoded by the image decoder
        return nullptr;
    }
    if (type == IMAGE_BITMAP)
        return BitmapFromResource(hInst, name, cx, cy);
    if (type == IMAGE_ICON)
        return IconFromResource(hInst, name, cx, cy);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
} catch (...) {
    return FailedAtEdge<HANDLE>(nullptr);
}

// For C++ callers: there is no catch here, so exceptions reach the caller. The mutex is recursive,
// so a thread that already holds Lock() may call this.
HICON CreateIconFromArt(const PixelArt& art, int cx, int cy)
{
    std::scoped_lock lock(Lock());
    return IconFromArt(art, cx, cy);
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
try {
    std::scoped_lock lock(Lock());
    return IconFromResource(hInstance, lpIconName, 0, 0);
} catch (...) {
    return FailedAtEdge<HICON>(nullptr);
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                       UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags)
try {
    (void)istepIfAniCur;
    std::scoped_lock lock(Lock());
    Dc* dc = FindDc(hdc);
    Icon* icon = Find<Icon>(hIcon);
    if (!dc || !icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int iw = icon->color->Width(), ih = icon->color->Height();
    // Each axis falls back to the icon's own size separately. The width and height count device
    // pixels; only the corner goes through ToDevice.
    int w = cxWidth > 0 ? cxWidth : iw, h = cyWidth > 0 ? cyWidth : ih;
    Canvas canvas(*dc);
    POINT p = canvas.ToDevice(xLeft, yTop);
    // The background has to be filled before the pixel loop, so that the icon lands on top and its
    // transparent pixels show this colour.
    if (auto back = BrushColor(hbrFlickerFreeDraw))
        canvas.FillDevice(RECT {p.x, p.y, p.x + w, p.y + h}, PixelOf(*back));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = x * iw / w, sy = y * ih / h;
            bool clear = icon->transparent[static_cast<size_t>(sy) * iw + sx] != 0;
            // DI_MASK alone paints the mask, white where transparent and black elsewhere. With
            // both DI_NORMAL bits, transparent pixels are skipped. Without DI_MASK, every pixel is
            // painted in its stored colour, transparent ones included.
            if ((diFlags & DI_NORMAL) == DI_MASK)
                canvas.Put(p.x + x, p.y + y, clear ? 0xFFFFFF : 0);
            else if (!clear || !(diFlags & DI_MASK))
                canvas.Put(p.x + x, p.y + y, icon->color->Get(sx, sy));
        }
    }
    RecordImage(canvas, icon->name, -1, RECT {p.x, p.y, p.x + w, p.y + h}, SIZE {iw, ih});
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon)
try {
    // Takes no lock itself, as DrawIconEx does. The zero sizes select the icon's own size.
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL);
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI DestroyIcon(HICON hIcon)
try {
    std::scoped_lock lock(Lock());
    // Remove accepts a handle of any kind, so this lookup is what stops a pen or bitmap handle
    // from being deleted through this call.
    if (!Find<Icon>(hIcon)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return Remove(hIcon) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Hands out two new bitmaps that are separate table entries, so the caller has to delete both;
// destroying the icon does not remove them. The hotspot is the centre: (16, 16) for a 32x32 icon.
BOOL WINAPI GetIconInfo(HICON hIcon, ICONINFO* piconinfo)
try {
    std::scoped_lock lock(Lock());
    Icon* icon = Find<Icon>(hIcon);
    if (!icon || !piconinfo) {
        SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int w = icon->color->Width(), h = icon->color->Height();
    auto color = std::make_unique<Bitmap>();
    // Builds a new Surface instead of sharing the icon's pointer, since a bitmap's surface can be
    // selected into a context and drawn on.
    color->surface = std::make_shared<Surface>(*icon->color);
    auto mask = std::make_unique<Bitmap>();
    mask->surface = std::make_shared<Surface>(w, h, 0);
    // White marks transparent pixels and the rest stay 0, the same meaning ImageList_Add gives its
    // mask, so the pair can be passed straight to it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (icon->transparent[static_cast<size_t>(y) * w + x])
                mask->surface->Set(x, y, 0xFFFFFF);
    *piconinfo = ICONINFO {TRUE, static_cast<DWORD>(w / 2), static_cast<DWORD>(h / 2),
                           static_cast<HBITMAP>(Insert(std::move(mask))),
                           static_cast<HBITMAP>(Insert(std::move(color)))};
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow)
try {
    (void)cInitial;
    (void)cGrow;
    // AddImages divides by cx, so zero must never get into a list. The upper limit bounds each
    // image to 1024 * 1024 pixels.
    if (cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = cy;
    // Fixed for the list's life: without ILC_MASK, images added later are stored opaque even when
    // a mask or mask colour is given.
    list->masked = (flags & ILC_MASK) != 0;
    return static_cast<HIMAGELIST>(Insert(std::move(list)));
} catch (...) {
    return FailedAtEdge<HIMAGELIST>(nullptr);
}

// The bitmap's height is the images' height; CLR_DEFAULT takes the top-left pixel as the mask
// colour, CLR_NONE makes a list without mask.
HIMAGELIST WINAPI ImageList_LoadImage(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow,
                                      COLORREF crMask, UINT uType, UINT uFlags)
try {
    (void)cGrow;
    std::scoped_lock lock(Lock());
    // cx is checked here because this function fills the list itself and does not pass through the
    // checks of ImageList_Create.
    if (uType != IMAGE_BITMAP || (uFlags & LR_LOADFROMFILE) || cx <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<const PixelArt> art = FindModuleResource(hi, lpbmp, PixelArt::Kind::Bitmap);
    if (!art) {
        SetLastError(kResourceNameNotFound);
        return nullptr;
    }
    std::shared_ptr<Surface> surface = SurfaceOf(*art);
    auto list = std::make_unique<ImageList>();
    list->cx = cx;
    list->cy = surface->Height();
    list->masked = crMask != CLR_NONE;
    list->name = NameOf(*art);
    // With CLR_NONE the key has no effect, because masked is false and AddImages then never
    // compares it. The pixel at (0, 0) belongs to the whole strip, so one key serves all its
    // images.
    uint32_t key = crMask == CLR_DEFAULT ? surface->Get(0, 0) : PixelOf(crMask);
    AddImages(*list, *surface, [key](int, int, uint32_t pixel) { return pixel == key; });
    return static_cast<HIMAGELIST>(Insert(std::move(list)));
} catch (...) {
    return FailedAtEdge<HIMAGELIST>(nullptr);
}

// White pixels of the mask bitmap are transparent.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    Bitmap* image = Find<Bitmap>(hbmImage);
    // A null mask means no mask and every pixel becomes opaque; a handle that is given but finds
    // no bitmap fails the call.
    Bitmap* mask = hbmMask ? Find<Bitmap>(hbmMask) : nullptr;
    if (!list || !image || (hbmMask && !mask)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // The first named bitmap names the list, and later ones do not change it. ImageList_Draw
    // records this name as the source of every image in the list.
    if (list->name.empty())
        list->name = image->name;
    // Any non-zero mask pixel counts as transparent, and pixels beyond the mask's edges are
    // opaque.
    std::shared_ptr<Surface> maskSurface = mask ? mask->surface : nullptr;
    return AddImages(*list, *image->surface, [&](int x, int y, uint32_t) {
        return maskSurface && maskSurface->Contains(x, y) && maskSurface->Get(x, y) != 0;
    });
} catch (...) {
    return FailedAtEdge<int>(-1);
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    Bitmap* image = Find<Bitmap>(hbmImage);
    if (!list || !image) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (list->name.empty())
        list->name = image->name;
    // CLR_DEFAULT reads the corner of the bitmap being added, so each call can have a different
    // key. The key matters only if the list was made with a mask.
    uint32_t key = crMask == CLR_DEFAULT ? image->surface->Get(0, 0) : PixelOf(crMask);
    return AddImages(*list, *image->surface, [key](int, int, uint32_t pixel) { return pixel == key; });
} catch (...) {
    return FailedAtEdge<int>(-1);
}

int WINAPI ImageList_AddIcon(HIMAGELIST himl, HICON hicon)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    Icon* icon = Find<Icon>(hicon);
    if (!list || !icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // The whole icon is scaled to one list image, not cut into pieces as bitmaps are. The list's
    // name is left as it is.
    ImageList::Image image;
    image.pixels.assign(static_cast<size_t>(list->cx) * list->cy, 0);
    image.transparent.assign(image.pixels.size(), 0);
    int iw = icon->color->Width(), ih = icon->color->Height();
    for (int y = 0; y < list->cy; ++y) {
        for (int x = 0; x < list->cx; ++x) {
            // For a 32x32 icon in a 16x16 list, x = 15 reads column 15 * 32 / 16 = 30.
            int sx = x * iw / list->cx, sy = y * ih / list->cy;
            size_t i = static_cast<size_t>(y) * list->cx + x;
            image.pixels[i] = icon->color->Get(sx, sy);
            image.transparent[i] = list->masked ? icon->transparent[static_cast<size_t>(sy) * iw + sx] : 0;
        }
    }
    list->images.push_back(std::move(image));
    return static_cast<int>(list->images.size()) - 1;
} catch (...) {
    return FailedAtEdge<int>(-1);
}

// Transparent pixels show what is below unless the list has a background colour and the draw
// is ILD_NORMAL; ILD_MASK draws the mask (black image, white transparent).
BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    Dc* dc = FindDc(hdcDst);
    if (!list || !dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Checked before the cast to size_t below, where a negative index would turn into a huge one.
    if (i < 0 || i >= static_cast<int>(list->images.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ImageList::Image& image = list->images[static_cast<size_t>(i)];
    Canvas canvas(*dc);
    POINT p = canvas.ToDevice(x, y);
    // Only transparent pixels use this colour; it is looked up at drawing time, so
    // ImageList_SetBkColor also affects images added earlier.
    bool fillBack = list->background != CLR_NONE && !(fStyle & ILD_TRANSPARENT);
    for (int yy = 0; yy < list->cy; ++yy) {
        for (int xx = 0; xx < list->cx; ++xx) {
            size_t at = static_cast<size_t>(yy) * list->cx + xx;
            bool clear = image.transparent[at] != 0;
            // ILD_MASK wins over the background colour. In a list without mask every pixel is
            // opaque, so the result is a black rectangle.
            if (fStyle & ILD_MASK)
                canvas.Put(p.x + xx, p.y + yy, clear ? 0xFFFFFF : 0);
            else if (!clear)
                canvas.Put(p.x + xx, p.y + yy, image.pixels[at]);
            else if (fillBack)
                canvas.Put(p.x + xx, p.y + yy, PixelOf(list->background));
        }
    }
    RecordImage(canvas, list->name, i, RECT {p.x, p.y, p.x + list->cx, p.y + list->cy},
                SIZE {list->cx, list->cy});
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Zero means either an empty list or a bad handle; only the second sets an error here.
int WINAPI ImageList_GetImageCount(HIMAGELIST himl)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    if (!list) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<int>(list->images.size());
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    // Both pointers are checked before either is written, so a failed call changes neither.
    if (!list || !cx || !cy) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    if (!list) {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_NONE;
    }
    // Returns the previous colour, which is CLR_NONE for a new list, the same value a bad handle
    // gives. Setting CLR_NONE turns the background off again.
    return std::exchange(list->background, clrBk);
} catch (...) {
    return FailedAtEdge<COLORREF>(CLR_INVALID);
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i)
try {
    std::scoped_lock lock(Lock());
    ImageList* list = Find<ImageList>(himl);
    // On an empty list index 0 is refused, as 0 >= 0, while a negative index gets through and
    // succeeds.
    if (!list || i >= static_cast<int>(list->images.size())) {
        SetLastError(list ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A negative index empties the list. Removing one image moves the later ones down: after
    // removing 1 from four images, the old 2 and 3 are 1 and 2, so indices kept by callers no
    // longer match.
    if (i < 0)
        list->images.clear();
    else
        list->images.erase(list->images.begin() + i);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl)
try {
    std::scoped_lock lock(Lock());
    if (!Find<ImageList>(himl)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The images are stored in the list object itself and go with it.
    return Remove(himl) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}
