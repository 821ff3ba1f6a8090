// device/gdi/module_resources.cpp: the registry of embedded resources per module.
#include "device/gdi/module_resources.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#include "device/base/device_log.h"
#include "device/base/program_base.h"

namespace {

// Keeps the resource texts of the loaded modules in one registry and finds them by HINSTANCE.
// Registration takes an anchor address inside the module, derives the base address and path from
// it, and stores the texts unparsed. A lookup turns the HINSTANCE into a base address, then parses
// entries in turn until one matches. The registry's mutex is taken by the public functions that
// use it, so the helpers that receive a Registry, Module or Entry rely on the caller holding it.
struct Entry {
    const NoonlitResourceFile* file;
    bool parsed = false;
    std::shared_ptr<const PixelArt> art;    // nullptr: malformed
};

struct Module {
    // Identifies the registration: unregistering compares this pointer, so it must be given the
    // same address again.
    const void* anchor;
    uintptr_t base;
    std::string path;                       // the loaded file, as the dynamic loader knows it
    std::vector<Entry> entries;
    // Set even when no handle was found, so the dynamic loader is asked once per module.
    bool handleKnown = false;
    void* handle = nullptr;                 // the dynamic loader's handle of the module
};

struct Registry {
    std::mutex lock;                        // guards everything here
    std::vector<Module> modules;
    std::function<HINSTANCE(HINSTANCE)> resolver;
};

// Allocated once and never destroyed, so modules that unregister while the program exits still
// find a live mutex and list.
Registry& R()
{
    static Registry* registry = new Registry;
    return *registry;
}

std::string PathOf(const void* address)
{
    Dl_info info {};
    return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

// The loader's handle of a loaded module (what LoadLibraryW gives as its HINSTANCE).
void* HandleOf(Module& module)
{
    if (!module.handleKnown) {
        module.handleKnown = true;
        // With RTLD_NOLOAD, dlopen yields a handle only for a module that is already loaded and
        // never loads one.
        module.handle = module.path.empty() ? nullptr : dlopen(module.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (module.handle)
            dlclose(module.handle);         // NOLOAD took a reference; the module stays loaded
    }
    return module.handle;
}

// Base address for an HINSTANCE: a base itself, a loader handle of a module, or the program's.
uintptr_t BaseFor(Registry& r, HINSTANCE instance)
{
    if (!instance)
        return ProgramBase();
    // The resolver has the first say, and a null answer falls through to the checks below. It runs
    // with the registry locked, so it must not call FindModuleResource or another function that
    // takes this mutex.
    if (r.resolver)
        if (HINSTANCE resolved = r.resolver(instance))
            return reinterpret_cast<uintptr_t>(resolved);
    auto value = reinterpret_cast<uintptr_t>(instance);
    // Base addresses are compared first because that needs no call to the dynamic loader.
    for (Module& module : r.modules)
        if (module.base == value)
            return value;
    for (Module& module : r.modules)
        if (HandleOf(module) == instance)
            return module.base;
    void* program = dlopen(nullptr, RTLD_LAZY);
    if (program)
        dlclose(program);
    // An unknown value is returned as it is; it then equals no module's base and the lookup finds
    // nothing.
    return program == instance ? ProgramBase() : value;
}

uintptr_t BaseOf(const void* address)
{
    Dl_info info {};
    if (dladdr(address, &info) && info.dli_fbase)
        return reinterpret_cast<uintptr_t>(info.dli_fbase);
    return 0;
}

// Folds only the letters a to z, so 'b' (98) becomes 'B' (66); other characters must be equal as
// they are.
bool SameName(std::string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = static_cast<unsigned char>(a[i]), y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

void Parse(Entry& entry)
{
    if (entry.parsed)
        return;
    // Set before parsing, so a malformed text is logged once and not tried again.
    entry.parsed = true;
    std::string error;
    std::optional<PixelArt> art = ParsePixelArt(entry.file->text, &error);
    if (!art) {
        WriteDeviceLog("device", std::string("resource ") + entry.file->file + " is malformed: " + error);
        return;
    }
    entry.art = std::make_shared<const PixelArt>(std::move(*art));
}

} // namespace

void RegisterModuleResources(const void* anchor, const NoonlitResourceFile* files, size_t count)
{
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    Module module {anchor, BaseOf(anchor), PathOf(anchor), {}};
    // Only the address of each record is kept, so the caller's array must live until the module is
    // unregistered.
    for (size_t i = 0; i < count; ++i)
        module.entries.push_back(Entry {&files[i], false, nullptr});
    r.modules.push_back(std::move(module));
}

void UnregisterModuleResources(const void* anchor)
{
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    std::erase_if(r.modules, [&](const Module& m) { return m.anchor == anchor; });
}

HINSTANCE ModuleInstanceOf(const void* address)
{
    return reinterpret_cast<HINSTANCE>(BaseOf(address));
}

void SetModuleInstanceResolver(std::function<HINSTANCE(HINSTANCE)> resolver)
{
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    r.resolver = std::move(resolver);
}

// The result shares ownership, so the art stays valid after its module is unregistered.
std::shared_ptr<const PixelArt> FindModuleResource(HINSTANCE instance, LPCWSTR name, PixelArt::Kind kind)
{
    if (!name)
        return nullptr;
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    uintptr_t base = BaseFor(r, instance);
    // An id travels in the pointer value itself, so such a name must not be read as a string.
    bool byId = IS_INTRESOURCE(name);
    int id = byId ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
    for (Module& module : r.modules) {
        // Goes on after a module without a match, since several registrations can share one base
        // address. The earliest registered match wins.
        if (module.base != base)
            continue;
        for (Entry& entry : module.entries) {
            Parse(entry);
            if (!entry.art || entry.art->kind != kind)
                continue;
            // A resource without an id never equals a number here, so it can be found by name
            // only.
            if (byId ? entry.art->id == id : SameName(entry.art->name, name))
                return entry.art;
        }
    }
    return nullptr;
}
