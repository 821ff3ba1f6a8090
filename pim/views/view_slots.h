// pim/views/view_slots.h: the lazy creation of the library's views, the one place that creates
// them. A view is created on the first use of any of its exports, and only when the kinds mask
// serves it; once created it stays until termination, also when its first load failed.
//   view           needs any of       made by its entry's create
//   appointments   0x02               the view, its recurring appointments, its three months
//   tasks          0x01, 0x02         the view and its tasks
//   contacts       0x04               the view and its contacts
//   anniversaries  0x10               the list and its anniversaries
//   categories     (nothing)          the view and its categories
// The entries are a fixed table of the views' own functions; a test may put a stand-in in place
// of one (OverrideViewEntry).
#pragma once

#include <cstdint>

enum class ViewKind { Apt, Tsk, Ctt, Anni, Cate };

struct ViewEntry {
    bool (*exists)() = nullptr;
    void (*create)() = nullptr;         // makes the view and loads its data
    void (*reset)(int reload) = nullptr;
    bool (*destroy)() = nullptr;        // false: releasing failed, the view stays
};

// Replaces the entry of KIND (a test's stand-in); an empty entry leaves the kind without a view.
void OverrideViewEntry(ViewKind kind, const ViewEntry& entry);
// True when the view exists afterwards: false without the kinds it needs or without an entry.
bool EnsureView(ViewKind kind);
bool ViewExists(ViewKind kind);
// Drops the view's data when it exists (the next use reloads).
void ResetView(ViewKind kind, int reload);
// Destroys the view when it exists; false when its release failed.
bool DestroyView(ViewKind kind);
// The kinds-mask bits a view needs (any of them); 0 for none.
uint32_t RequiredKinds(ViewKind kind);
// True while a stylus-down message waits in the thread's queue: an idle load gives way to it.
bool StylusDownWaiting();
