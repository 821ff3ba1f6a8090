// pim/views/notify_window.cpp: the notification windows' procedure.
#include "pim/views/notify_window.h"

#include <string_view>

#include "device/db/object_store.h"
#include "device/sys/debug_output.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/anni_db.h"
#include "pim/store/db_store.h"
#include "pim/store/own_changes.h"
#include "pim/views/reload.h"
#include "pimvale/frame.h"

namespace {

constexpr int kAnniWindow = -1;

// KIND_APT, KIND_TSK or KIND_CTT for the store's windows, kAnniWindow for the anniversary
// database's window, 0 for any other.
int WindowKind(HWND hwnd)
{
    if (const CkDbStore* store = LibraryStore()) {
        if (hwnd == store->AptWindow())
            return KIND_APT;
        if (hwnd == store->TskWindow())
            return KIND_TSK;
        if (hwnd == store->CttWindow())
            return KIND_CTT;
    }
    WCHAR name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return std::u16string_view(name) == u"NOTIWNDANNI" ? kAnniWindow : 0;
}

bool IsChangeReport(UINT msg)
{
    return msg == DB_CEOID_CREATED || msg == DB_CEOID_RECORD_DELETED || msg == DB_CEOID_CHANGED;
}

void OnStoreReport(int kind, uint32_t oid)
{
    CkDbStore* store = LibraryStore();
    if (kind == KIND_APT && store)
        store->NoteAptChange(oid);   // an echo too: the month loads see the new span at once
    if (TakeOwnChange(oid))
        return;     // the echo of the library's own write
    ScheduleReload(kind);
}

// The list's records are freed by the reload, so the appointment view, whose day lists point at
// them, is reset whether the reload succeeded or not.
void OnAnniReport()
{
    const bool reloaded = !AnniListExists() || LoadAnniList();
    ResetView(ViewKind::Apt, 1);
    if (!reloaded)
        return;
    OutputDebugStringW(u"\n --> gReloadData() - ANNI");
    if (HWND client = LibraryClientWindow())
        PostMessageW(client, PVL_MSG_ANNI_CHANGED, 0, 0);
}

} // namespace

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int kind = WindowKind(hwnd);
    if (!kind)
        return 0;
    if (!IsChangeReport(msg))
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (kind == kAnniWindow)
        OnAnniReport();
    else
        OnStoreReport(kind, static_cast<uint32_t>(wParam));
    return 0;
}
