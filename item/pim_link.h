// item/pim_link.h: the item's calls into Pimvale that depend on the library's state: start and
// stop, moving the current day, resetting and reading the appointment days, the anniversaries
// and the tasks.
// 1. Every call goes through the one link Pim() returns; tests put their own link in its place.
// 2. The library's link answers a failure (0, no list) for an export that the loaded Pimvale
//    does not have, so the item keeps a working screen with an older library.
#pragma once

#include "device/base/wintypes.h"
#include "pimvale/containers.h"
#include "pimvale/frame.h"
#include "pimvale/nodes.h"

class PimLink {
public:
    virtual ~PimLink() = default;
    virtual int Initialize(const _stEnvFlag& env, HWND window) = 0;
    virtual int Terminate() = 0;
    virtual int SetCurrDay(int year, int month, int day) = 0;
    virtual void ResetData(int reloadRecurring) = 0;
    // The appointments of one day in the library's order; nullptr when there is no view.
    virtual const CkPtrList* AptDay(int year, int month, int day) = 0;
    // Every anniversary, and the anniversaries of one day; nullptr when there is none to give.
    virtual const CkPtrList* AnniList() { return nullptr; }
    virtual const CkPtrList* AnniDay(int, int, int) { return nullptr; }
    // Every task by index (0 .. TaskCount() - 1), and the tasks filed under one day.
    virtual int TaskCount() { return 0; }
    virtual const _stTskNode* TaskAt(int) { return nullptr; }
    virtual const CkPtrArray* TaskDay(int, int, int) { return nullptr; }
};

PimLink& Pim();
// Replaces the link (nullptr: Pimvale's own again); for tests.
void SetPimLink(PimLink* link);
