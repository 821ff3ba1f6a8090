// pim/views/view_slots.cpp: the views' entries and their lazy creation.
#include "pim/views/view_slots.h"

#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/store/anni_db.h"
#include "pim/views/apt_view.h"
#include "pim/views/cate_view.h"
#include "pim/views/ctt_view.h"
#include "pim/views/task_view.h"

namespace {

constexpr int kViewCount = 5;

// In ViewKind order. The anniversary list reloads on a reset; the category view has none.
ViewEntry s_entries[kViewCount] = {
    {AptViewExists, CreateAptView, ResetAptView, DestroyAptView},
    {TskViewExists, CreateTskView, ResetTskView, DestroyTskView},
    {CttViewExists, CreateCttView, [](int) { ResetCttView(); }, DestroyCttView},
    {AnniListExists, CreateAnniList, [](int) { LoadAnniList(); }, DestroyAnniList},
    {CateViewExists, CreateCateView, nullptr, DestroyCateView},
};

ViewEntry& EntryOf(ViewKind kind)
{
    return s_entries[int(kind)];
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

void OverrideViewEntry(ViewKind kind, const ViewEntry& entry)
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
    if (required && !(LibraryEnv().dwKindMask & required))
        return false;
    const ViewEntry& entry = EntryOf(kind);
    if (!entry.exists || !entry.create)
        return false;
    if (!entry.exists())
        entry.create();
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
    if (!ViewExists(kind) || !entry.destroy)
        return true;
    return entry.destroy();
}

bool StylusDownWaiting()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) != FALSE;
}
