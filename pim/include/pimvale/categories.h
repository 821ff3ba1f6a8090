// pimvale/categories.h: the category view: every category of the store ("\Categories Database")
// in store order, each with its extension number and text.
// Every export first makes sure the view exists (it needs no kind of the kinds mask) and loads
// it in full on first use; it is read again only when a load failed before (PVL_CATE_GetInfo).
// Returned records belong to the view until their delete or termination.
#pragma once

#include "device/base/wintypes.h"
#include "pimvale/export.h"
#include "pimvale/nodes.h"

// Number of categories.
PVL_API int PVL_CATE_GetSize();
// Category INDEX; null for an index outside the view.
PVL_API _stCateNode* PVL_CATE_GetAt(int index);
// Name of the first category with BITINDEX, or null.
PVL_API const WCHAR* PVL_CATE_GetName(int bitIndex);
// Bit index of the first category named exactly NAME, or -1.
PVL_API int PVL_CATE_GetCateID(const WCHAR* name);
// The first category named exactly NAME, or null.
PVL_API _stCateNode* PVL_CATE_GetCate(const WCHAR* name);
// Loads the categories when not loaded, MODE 1 in idle time (giving way to a waiting stylus
// tap), 0 in full; 1 when loaded.
PVL_API int PVL_CATE_GetInfo(int mode);
// The category named NAME (letter case ignored), made active when it was retired; a new one
// (bit index one above the largest in use, at least 2) when there is none. Null when the store
// write fails. A new or revived category posts 0x5F9 to the client window.
PVL_API _stCateNode* PVL_CATE_Insert(const WCHAR* name);
// Retires the first category named NAME (letter case ignored), or NODE itself, in the store and
// frees its record; posts 0x5F9. 0 when there is no such category or the store write fails.
PVL_API int PVL_CATE_Delete(const WCHAR* name);
PVL_API int PVL_CATE_Delete(_stCateNode* node);
// Writes the extension fields that NODE's change flags name (bit 0 number, bit 1 text); 1 or 0.
PVL_API int PVL_CATE_Modify(_stCateNode* node);
