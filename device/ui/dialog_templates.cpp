// device/ui/dialog_templates.cpp: the registry of dialog templates per module.
#include "device/ui/dialog_template.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "device/base/program_base.h"

namespace {

// Keeps a list of the template tables that loaded modules register, and finds a template in it by
// module and by id or name. Registration and removal run from the modules' static objects, and one
// mutex guards the list. A lookup asks the dynamic loader which module holds a table's anchor and
// searches the table if that is the wanted module.
struct ModuleTemplates {
    const void* anchor;
    const DialogTemplate* templates;
    size_t count;
};

struct Registry {
    std::mutex lock;                   // guards modules
    std::vector<ModuleTemplates> modules;
};

Registry& R()
{
    static Registry* registry = new Registry;   // outlives the modules' static destructors
    return *registry;
}

// Whether INSTANCE names the module that holds ANCHOR.
bool Names(HINSTANCE instance, const void* anchor)
{
    Dl_info info {};
    if (!dladdr(anchor, &info) || !info.dli_fbase)
        return false;
    auto base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    if (reinterpret_cast<uintptr_t>(instance) == base)
        return true;
    // An instance may also be a dlopen handle instead of a base address; only the handle's value
    // is compared, so it can be closed at once.
    void* program = dlopen(nullptr, RTLD_LAZY);
    if (program)
        dlclose(program);
    if (!instance || instance == program)
        return base == ProgramBase();
    // With RTLD_NOLOAD dlopen loads nothing and answers the handle of the module already loaded,
    // so a handle opened earlier compares equal.
    void* handle = info.dli_fname ? dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    if (handle)
        dlclose(handle);               // NOLOAD took a reference; the module stays loaded
    return handle == instance;
}

bool SameName(const char16_t* a, LPCWSTR b)
{
    // Case is ignored for a to z only, and both names must end together: "Opt" equals "OPT" but
    // not "OPTS".
    for (; *a && *b; ++a, ++b) {
        char16_t x = *a >= u'a' && *a <= u'z' ? static_cast<char16_t>(*a - 32) : *a;
        char16_t y = *b >= u'a' && *b <= u'z' ? static_cast<char16_t>(*b - 32) : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

} // namespace

void RegisterDialogTemplates(const void* anchor, const DialogTemplate* templates, size_t count)
{
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    r.modules.push_back(ModuleTemplates {anchor, templates, count});
}

void UnregisterDialogTemplates(const void* anchor)
{
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    std::erase_if(r.modules, [anchor](const ModuleTemplates& m) { return m.anchor == anchor; });
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCWSTR name)
{
    if (!name)
        return nullptr;
    Registry& r = R();
    std::scoped_lock lock(r.lock);
    for (const ModuleTemplates& module : r.modules) {
        if (!Names(instance, module.anchor))
            continue;
        for (size_t i = 0; i < module.count; ++i) {
            const DialogTemplate& t = module.templates[i];
            // A name below 0x10000 is a numeric id; templates with id 0 are skipped there and
            // match by name alone.
            if (IS_INTRESOURCE(name) ? t.id != 0 && t.id == static_cast<WORD>(reinterpret_cast<uintptr_t>(name))
                                     : t.name && SameName(t.name, name))
                return &t;
        }
    }
    return nullptr;
}
