// pim/views/apt_view.h: the appointment view, one per process.
// 1. The view exists from its first use (only when the library serves appointments) until
//    termination; the frame's lazy creation is the only place that makes it.
// 2. It owns its months and every _stRecurrUnit of its recurring list, with their exceptions.
// 3. The window is three months: the current day's month and its two neighbours. Moving the
//    current day within its month touches nothing; into a neighbour frees one month and creates
//    one; anywhere else frees and creates all three. New months are empty until loaded.
// 4. A query for a month outside the window loads that month on its own (the outside month); it
//    is kept until another outside month is asked for, a reset, or a store change.
// 5. Everything runs on the thread that initialised the library.
#pragma once

#include <memory>

#include "pim/views/apt_month.h"
#include "pimvale/containers.h"
#include "pimvale/records.h"

enum class LoadMode { Full, Idle };

struct AptView {
    int nCurYear = -1;
    int nCurMonth = -1;
    int nCurDay = -1;
    int nSelYear = -1;
    int nSelMonth = -1;
    int nSelDay = -1;
    std::unique_ptr<AptMonth> current;
    std::unique_ptr<AptMonth> next;
    std::unique_ptr<AptMonth> previous;
    std::unique_ptr<AptMonth> outside;
    CkPtrList recurring{10};    // _stRecurrUnit*, owned
};

// The view's slot entry (views/view_slots.h): creation loads the recurring appointments and
// sets the current day from the environment; destruction frees everything.
bool AptViewExists();
void CreateAptView();
bool DestroyAptView();
// The view, after making sure it exists; null when the library does not serve appointments.
AptView* UseAptView();

// Current and selected day from (year, month, day), each 0 or less replaced by today's; then the
// window moves and loads in idle time.
void SetAptCurrentDay(AptView& view, int year, int month, int day);
// Moves the window to the current day's month.
void RebuildAptWindow(AptView& view);
// Loads the current, previous and next month, stopping at the first failure; true when all
// three are loaded.
bool LoadAptMonths(AptView& view, LoadMode mode);
// The loaded month (YEAR, MONTH): one of the window, or else the outside month loaded in full.
// Null when it cannot be had.
AptMonth* AptMonthOf(AptView& view, int year, int month);
// Discards every month (and with RELOAD the recurring list, then loaded again), reloads the
// anniversaries, posts 0x5F5 to the client window, and rebuilds in idle time.
void ResetAptView(int reload);

// After a change in the store, with the node built from the changed appointment:
// insert a recurring one resets the view with reload; others are entered on every day of their
// span in the window months the span touches (all-day after the all-day entries, several-day
// after the all-day and several-day entries, timed by start hour); delete removes and frees the
// first copy with the node's oid from each such day; replace overwrites that copy with the node.
void InsertIntoAptView(const _stAptNode& node);
void DeleteFromAptView(const _stAptNode& node);
void ReplaceInAptView(const _stAptNode& node);

