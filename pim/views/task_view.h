// pim/views/task_view.h: the task view, one per process.
// 1. The view exists from its first use (only when the library serves tasks or appointments)
//    until termination; the frame's lazy creation is the only place that makes it.
// 2. It owns every task record: the _stTskNode of its task array and the _stRecurrUnit of its
//    recurring list. Its months hold pointers to those records and own none.
// 3. Its three months follow the appointment view's window (current month and neighbours); a
//    query for a month outside them is answered from an outside month placed on its own, kept
//    until another outside month is asked for or a reset.
// 4. Months are created empty and placed once under the task display flags of that moment; a
//    reset frees them all, so a change of the flags takes effect at the next fill.
// 5. Everything runs on the thread that initialised the library.
#pragma once

#include <memory>

#include "pim/views/task_month.h"
#include "pimvale/containers.h"
#include "pimvale/nodes.h"

enum class FillMode { Full, Idle };

struct TskView {
    int bLoaded = 0;
    CkPtrList recurring{10};    // _stRecurrUnit*, owned
    CkPtrArray tasks;           // _stTskNode*, owned, in store order
    std::unique_ptr<TskMonth> current;
    std::unique_ptr<TskMonth> next;
    std::unique_ptr<TskMonth> previous;
    std::unique_ptr<TskMonth> outside;
};

// The view's slot entry (views/view_slots.h): creation loads the tasks.
bool TskViewExists();
void CreateTskView();
bool DestroyTskView();
// Moves the task months along with the appointment view's window, when the view exists.
void FollowAptWindow();
// The view, after making sure it exists; null when the library serves neither tasks nor
// appointments.
TskView* UseTskView();

// Makes the three months follow the appointment view's current month: kept when it matches,
// shifted by one when a neighbour matches, else all made anew. False when the appointment view
// cannot be had.
bool UpdateTskMonths(TskView& view);
// Places the current, previous and next month (following the appointment view first when there
// are none), stopping at the first that fails; in idle mode a month fails while a stylus-down
// message waits. True when all three are placed.
bool FillTskMonths(TskView& view, FillMode mode);
// The placed month (YEAR, MONTH) after a full fill: one of the three, or else the outside month.
// Null when there are no months (the library does not serve appointments) or no such month.
TskMonth* TskMonthOf(TskView& view, int year, int month);
// Frees the months; with RELOAD reads every task from the store again; then posts 0x5F6 and
// 0x5F5 to the client window.
void ResetTskView(int reload);

// After a change in the store:
// insert takes NODE (a heap block) into the view and answers the view's record for it: a task
// that is not recurring goes to the end of the task array (months reset without reload when it
// has a start or due date); a recurring one is freed and the tasks reloaded, and the answer is
// the reloaded record with its oid, or null. NODE is freed when the view cannot take it.
_stTskNode* InsertIntoTskView(_stTskNode* node);
// The record with object id OID: the task array first, then the recurring list; null for none.
_stTskNode* FindInTskView(uint32_t oid);
// Takes the record with object id OID out of the task array without freeing it; the months reset
// without reload when it had a start or due date. False when no record has that oid.
bool DeleteFromTskView(uint32_t oid);
