// device/gdi/module_resources.h: the bitmaps and icons embedded in each module at build time
// (noonlit_resources() in device/gdi/resources.cmake), found by the module's HINSTANCE.
// 1. A module's resources register themselves when the module is loaded and go when it is
//    unloaded; they are keyed by the module's base address.
// 2. An HINSTANCE names a module by its base address or by the dynamic loader's handle (what
//    LoadLibraryW answers); a resolver installed by the module layer may map other values to
//    base addresses. A null HINSTANCE means the program itself.
// 3. Each resource is parsed once, on first use; a malformed one is logged and not found.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "device/base/wintypes.h"
#include "device/gdi/pixel_art.h"

struct NoonlitResourceFile {
    const char* file;                       // file name, for the log
    const char* text;                       // the pixel-art text
};

void RegisterModuleResources(const void* anchor, const NoonlitResourceFile* files, size_t count);
void UnregisterModuleResources(const void* anchor);

// The HINSTANCE of the module that holds ADDRESS (its base address).
HINSTANCE ModuleInstanceOf(const void* address);
void SetModuleInstanceResolver(std::function<HINSTANCE(HINSTANCE)> resolver);

// The parsed resource of a kind by name (case-insensitive) or MAKEINTRESOURCE id; nullptr when
// the module has none such.
std::shared_ptr<const PixelArt> FindModuleResource(HINSTANCE instance, LPCWSTR name, PixelArt::Kind kind);
