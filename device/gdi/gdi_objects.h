// device/gdi/gdi_objects.h: this process's drawing objects and device contexts.
// 1. The table owns every object; a handle owns nothing. Handles are never reused.
// 2. Stock objects live for the whole process; deleting one does nothing.
// 3. A bitmap's pixels are shared (std::shared_ptr) by the bitmap and the contexts drawing
//    into it, so deleting a selected bitmap never leaves a context pointing at freed pixels.
// 4. Lock() guards the table and every object in it; every entry point holds it while it
//    works (drawing included), so one thread draws at a time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/gdi/display_list.h"
#include "device/gdi/gdi_constants.h"
#include "device/gdi/surface.h"

namespace Gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc, Icon, ImageList };

struct Object {
    virtual ~Object() = default;
    virtual Kind GetKind() const = 0;
    bool stock = false;
};

struct Pen : Object {
    Kind GetKind() const override { return Kind::Pen; }
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : Object {
    Kind GetKind() const override { return Kind::Brush; }
    bool null = false;
    COLORREF color = 0;
};

struct Font : Object {
    Kind GetKind() const override { return Kind::Font; }
    LOGFONTW lf {};
};

struct Bitmap : Object {
    Kind GetKind() const override { return Kind::Bitmap; }
    std::shared_ptr<Surface> surface;
    std::string name;                       // resource name, empty for made ones
};

struct Region : Object {
    Kind GetKind() const override { return Kind::Region; }
    RECT rect {};
};

struct Icon : Object {
    Kind GetKind() const override { return Kind::Icon; }
    std::shared_ptr<Surface> color;
    std::vector<uint8_t> transparent;       // per pixel, 1: shows what is below
    std::string name;
};

struct ImageList : Object {
    Kind GetKind() const override { return Kind::ImageList; }
    int cx = 0;
    int cy = 0;
    bool masked = false;
    COLORREF background = CLR_NONE;
    struct Image {
        std::vector<uint32_t> pixels;
        std::vector<uint8_t> transparent;
    };
    std::vector<Image> images;
    std::string name;
};

struct DcState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewport {0, 0};
    std::optional<RECT> clip;               // the program's clipping, device coordinates
    POINT position {0, 0};
};

struct Dc : Object {
    Kind GetKind() const override { return Kind::Dc; }
    bool memory = false;
    std::shared_ptr<Surface> surface;       // a window's surface or the selected bitmap's
    POINT surfaceOrigin {0, 0};             // device (0, 0) on the surface
    RECT systemClip {};                     // device coordinates: what the window may show
    HWND window = nullptr;
    DcState state;
    std::vector<DcState> saved;
    std::shared_ptr<DisplayList> recorder;
};

std::recursive_mutex& Lock();
HGDIOBJ Insert(std::unique_ptr<Object> object);
Object* FindAny(HGDIOBJ handle);
bool Remove(HGDIOBJ handle);
HGDIOBJ Stock(int id);

template<typename T>
T* Find(HGDIOBJ handle)
{
    return dynamic_cast<T*>(FindAny(handle));
}

// Finds a context or sets ERROR_INVALID_HANDLE.
Dc* FindDc(HDC hdc);

// A context drawing into SURFACE with device (0, 0) at ORIGIN, limited to CLIP (device
// coordinates); the window layer makes its window contexts this way.
HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, RECT clip, HWND window);
void SetDcRecorder(HDC hdc, std::shared_ptr<DisplayList> recorder);

// The effective clipping of a context in device coordinates (may be empty).
RECT ClipBoxOf(const Dc& dc);
// A brush handle's colour: a brush object, or a system colour index + 1; nullopt: none.
std::optional<COLORREF> BrushColor(HBRUSH brush);

} // namespace Gdi
