// pim/views/cate_view.h: the category view, one per process.
// 1. The view exists from its first use until termination (it needs no kind of the kinds mask);
//    the frame's lazy creation is the only place that makes it, and loads it in full.
// 2. It owns every _stCateNode of its array, in the order the store gives them; new categories
//    go to the end.
// 3. It is read again only after a failed load, by the next load request.
// 4. Everything runs on the thread that initialised the library.
#pragma once

#include "pim/views/view_slots.h"
#include "pimvale/containers.h"
#include "pimvale/nodes.h"

enum class ViewLoad { Full, Idle };

struct CateView {
    int bLoaded = 0;
    CkPtrArray categories;      // _stCateNode*, owned
};

// The view's slot entry (views/view_slots.h): creation loads the categories in full.
bool CateViewExists();
void CreateCateView();
bool DestroyCateView();
// The view, after making sure it exists; null only when no memory is left.
CateView* UseCateView();
// Loads the view when not loaded; in idle mode it gives way (false) while a stylus-down message
// waits. True when loaded.
bool LoadCateView(CateView& view, ViewLoad mode);

// The node at INDEX, with bit BITINDEX, or named exactly NAME (not null); null for none.
_stCateNode* CateAt(const CateView& view, int index);
_stCateNode* CateWithBit(const CateView& view, int bitIndex);
_stCateNode* CateNamed(const CateView& view, const WCHAR* name);
// The bit index of the category named exactly NAME in the view (made when missing); -1 for none.
int CategoryBit(const WCHAR* name);
// The category named NAME (at most 63 characters, letter case ignored) after the view is loaded
// in full: an active one as it is, a retired one revived in the store, else a new record with
// the bit above every bit in the store. Null when the load or a write fails.
_stCateNode* AddCategory(CateView& view, const WCHAR* name);
// Retires the first category named NAME (letter case ignored) or the view's NODE in the store,
// then frees it and tells the client; 0 when there is none or the store refuses.
int RetireCategoryNamed(CateView& view, const WCHAR* name);
int RetireCategoryNode(CateView& view, const _stCateNode* node);
// Writes the extension fields NODE's change flags name; 1 on success.
int WriteCategoryExt(const _stCateNode* node);

// Loads VIEW once: FREE empties it, LOAD fills it from the store; VIEW counts as loaded only
// when LOAD succeeds. In idle mode it gives way (false) while a stylus-down message waits.
template <typename View, typename Free, typename Load>
bool LoadViewOnce(View& view, ViewLoad mode, Free free, Load load)
{
    if (mode == ViewLoad::Idle && StylusDownWaiting())
        return false;
    if (view.bLoaded)
        return true;
    free(view);
    if (!load(view))
        return false;
    view.bLoaded = 1;
    return true;
}
