// pim/views/cate_view.h: the category view, one per process.
// 1. The view exists from its first use until termination (it needs no kind of the kinds mask);
//    the frame's lazy creation is the only place that makes it, and loads it in full.
// 2. It owns every _stCateNode of its array, in the order the store gives them; new categories
//    go to the end.
// 3. It is read again only after a failed load, by the next load request.
// 4. Everything runs on the thread that initialised the library.
#pragma once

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

// True while a stylus-down message waits in the thread's queue.
bool StylusDownWaiting();
