// pim/frame/place_export.cpp: the export that pages through appointments at one place.
#include "pim/frame/library.h"
#include "pim/store/db_store.h"
#include "pimvale/frame.h"

int PVL_ReadPNTAPT(int backward, CEOID startOid, int& moreForward, int& moreBackward,
                   CkPtrList& list, WCHAR* location, int count)
{
    CkDbStore* store = LibraryStore();
    if (!store) {
        (backward ? moreBackward : moreForward) = 0;
        return 0;
    }
    return store->ReadPlaceApt(backward, startOid, moreForward, moreBackward, list, location,
                               count);
}
