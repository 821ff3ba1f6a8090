// pim/exports/beam_exports.cpp: the export of pimvale/beam.h: an item into the object model's
// infrared folder, then the folder sent.
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/apt_detail_support.h"
#include "pimvale/beam.h"

int PVL_BeamSend(KIND_MODE kind, CEOID oid)
{
    int type = 0;
    ViewKind view = ViewKind::Apt;
    switch (kind) {
    case KIND_APT:
        type = olAppointmentItem;
        view = ViewKind::Apt;
        break;
    case KIND_TSK:
        type = olTaskItem;
        view = ViewKind::Tsk;
        break;
    case KIND_CTT:
        type = olContactItem;
        view = ViewKind::Ctt;
        break;
    default:
        return 0;
    }
    // The view is made for the planner's later use; the send needs only the object model.
    EnsureView(view);
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!outlook || !outlook->App())
        return 0;
    ComHold<IFolder> folder;
    ComHold<IDispatch> item;
    if (FAILED(outlook->App()->GetDefaultFolder(olFolderInfrared, folder.Out())) || !folder ||
        FAILED(outlook->App()->GetItemFromOid(LONG(oid), item.Out())) || !item)
        return 0;
    return SUCCEEDED(folder->AddItemToInfraredFolder(type, item.Get())) &&
                   SUCCEEDED(folder->SendToInfrared())
               ? 1
               : 0;
}
