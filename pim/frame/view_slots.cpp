// pim/frame/view_slots.cpp: the views' entries and their lazy creation.
#include "pim/frame/view_slots.h"

#include "pim/frame/library.h"

namespace {

// One slot per ViewKind value; the kind is the index and goes unchecked, so a new kind must raise
// this.
constexpr int kViewCount = 5;

ViewEntry* Entries()
{
    // A local static is ready by the first call, so registrations during static initialisation
    // work in whatever order the sources start.
    static ViewEntry entries[kViewCount];
    return entries;
}

ViewEntry& EntryOf(ViewKind kind)
{
    return Entries()[int(kind)];
}

} // namespace

uint32_t RequiredKinds(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Apt: return 0x02;
    case ViewKind::Tsk: return 0x01 | 0x02;
    case ViewKind::Ctt: return 0x04;
    case ViewKind::Anni: return 0x10;
    case ViewKind::Cate: return 0;
    }
    return 0;
}

void SetViewEntry(ViewKind kind, const ViewEntry& entry)
{
    EntryOf(kind) = entry;
}

bool ViewExists(ViewKind kind)
{
    const ViewEntry& entry = EntryOf(kind);
    return entry.exists && entry.exists();
}

bool EnsureView(ViewKind kind)
{
    const uint32_t required = RequiredKinds(kind);
    // One shared bit is enough: tasks need 0x03, so a mask of 0x02 passes while 0x04 fails.
    if (required && !(LibraryEnv().dwKindMask & required))
        return false;
    const ViewEntry& entry = EntryOf(kind);
    if (!entry.exists || !entry.create)
        return false;
    if (!entry.exists())
        entry.create();
    // create returns nothing, so asking again tells whether it worked.
    return entry.exists();
}

void ResetView(ViewKind kind, int reload)
{
    const ViewEntry& entry = EntryOf(kind);
    if (ViewExists(kind) && entry.reset)
        entry.reset(reload);
}

bool DestroyView(ViewKind kind)
{
    const ViewEntry& entry = EntryOf(kind);
    // Nothing to destroy, or no destroy callback, counts as success.
    if (!ViewExists(kind) || !entry.destroy)
        return true;
    return entry.destroy();
}
