// pim/views/ctt_view.h: the contact view, one per process.
// 1. The view exists from its first use (only when the library serves contacts) until
//    termination; the frame's lazy creation is the only place that makes it, and loads it.
// 2. It owns every _stCttNode of its array: first in the order the store gives them, later
//    insertions kept in display-name order (code units, exact).
// 3. It is read again only by a reset (PVL_CTT_ResetData, also after a store change) or, after a
//    failed load, by the next load request.
// 4. Everything runs on the thread that initialised the library.
#pragma once

#include <cstdint>

#include "pim/views/cate_view.h"
#include "pimvale/containers.h"
#include "pimvale/nodes.h"

struct CttView {
    int bLoaded = 0;
    CkPtrArray contacts;        // _stCttNode*, owned
};

// The view's slot entry (views/view_slots.h): creation loads the contacts in full.
bool CttViewExists();
void CreateCttView();
bool DestroyCttView();
// Frees the contacts, loads them again in full and tells the client; nothing without the view.
void ResetCttView();
// The view, after making sure it exists; null when the library does not serve contacts.
CttView* UseCttView();
// Loads the view when not loaded; in idle mode it gives way (false) while a stylus-down message
// waits. True when loaded.
bool LoadCttView(CttView& view, ViewLoad mode);

// After a change in the store:
// The record with object id OID, or null.
_stCttNode* FindInCttView(uint32_t oid);
// Takes NODE (a heap block) into the view, loaded in full first, before the first contact whose
// display name is greater; NODE, or null when the view cannot take it (NODE is then freed).
_stCttNode* InsertIntoCttView(_stCttNode* node);
// Frees NODE (this very record) and posts 0x5F7; false when the view does not hold it.
bool RemoveFromCttView(_stCttNode* node);
// Frees the record with object id OID when there is one and posts 0x5F7; true either way, false
// only without the view.
bool DeleteFromCttView(uint32_t oid);
