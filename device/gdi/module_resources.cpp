// device/gdi/module_resources.cpp: the registry of embedded resources per module.
#include "device/gdi/module_resources.h"

#include <link.h>
#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#include "device/base/device_log.h"

namespace {

struct Entry {
    const NoonlitResourceFile* file;
    bool parsed = false;
    std::shared_ptr<const PixelArt> art;    // nullptr: malformed
};

struct Module {
    const void* anchor;
    uintptr_t base;
    std::vector<Entry> entries;
};

struct Registry {
    std::mutex lock;                        // guards everything here
    std::vector<Module> modules;
    std::function<HINSTANCE(HINSTANCE)> resolver;
};

Registry& R()
{
    static Registry* registry = new Registry;
    return *registry;
}

uintptr_t BaseOf(const void* address)
{
    Dl_info info {};
    if (dladdr(address, &info) && info.dli_fbase)
        return reinterpret_cast<uintptr_t>(info.dli_fbase);
    return 0;
}

int MainProgram(dl_phdr_info* info, size_t, void* out)
{
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
    *static_cast<uintptr_t*>(out) = info->dlpi_addr + (lowest == UINTPTR_MAX ? 0 : lowest);
    return 1;                               // the first object is the program
}

uintptr_t ProgramBase()
{
    uintptr_t base = 0;
    dl_iterate_phdr(MainProgram, &base);
    return base;
}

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
    Module module {anchor, BaseOf(anchor), {}};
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

std::shared_ptr<const PixelArt> FindModuleResource(HINSTANCE instance, LPCWSTR name, PixelArt::Kind kind)
{
    if (!name)
        return nullptr;
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    uintptr_t base = reinterpret_cast<uintptr_t>(instance);
    if (!instance)
        base = ProgramBase();
    else if (r.resolver)
        if (HINSTANCE resolved = r.resolver(instance))
            base = reinterpret_cast<uintptr_t>(resolved);
    bool byId = IS_INTRESOURCE(name);
    int id = byId ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
    for (Module& module : r.modules) {
        if (module.base != base)
            continue;
        for (Entry& entry : module.entries) {
            Parse(entry);
            if (!entry.art || entry.art->kind != kind)
                continue;
            if (byId ? entry.art->id == id : SameName(entry.art->name, name))
                return entry.art;
        }
    }
    return nullptr;
}
