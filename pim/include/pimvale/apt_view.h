// pimvale/apt_view.h: the appointment calendar view: a current day, a selected day and a window
// of three whole months (the current day's month and its neighbours) whose days hold their
// appointments (recurring ones expanded), anniversaries and public holiday.
// Every export first makes sure the view exists; it exists only when the library serves
// appointments (kinds bit 0x02). Without it the getters give 0, empty lists or null.
// Returned lists belong to the view and stay valid until their month leaves the window, the view
// is reset, or the library terminates.
#pragma once

#include <cstdint>

#include "pimvale/containers.h"
#include "pimvale/export.h"
#include "pimvale/records.h"

// One changed or deleted occurrence of a recurring appointment, in its _stRecurrUnit's exception
// list. The node image is meaningful for a changed occurrence only.
struct _stRecurrException {
    int32_t nOrigYear;          // the date on which the occurrence was due
    int32_t nOrigMonth;
    int32_t nOrigDay;
    int32_t bDeleted;           // 1: the occurrence is deleted
    _stAptNode stNode;          // the changed occurrence; recurring 1
};

PVL_API int PVL_APT_GetCurrYear();
PVL_API int PVL_APT_GetCurrMonth();
PVL_API int PVL_APT_GetCurrDay();
PVL_API void PVL_APT_GetCurrDayOut(int& year, int& month, int& day);
PVL_API int PVL_APT_GetSelYear();
PVL_API int PVL_APT_GetSelMonth();
PVL_API int PVL_APT_GetSelDay();
PVL_API void PVL_APT_GetSelDayOut(int& year, int& month, int& day);

// Sets the current day and moves the window to its month; loads nothing. Always 1.
PVL_API int PVL_APT_SetCurrDay(int year, int month, int day);
// Replaces the current day's day number only; the window stays.
PVL_API void PVL_APT_SetCurrDayOnly(int day);
// Sets the selected day only. Always 1.
PVL_API int PVL_APT_SetSelDay(int year, int month, int day);
// Step the current day by a day, seven days or a month (a day past the new month's end becomes
// 1), then move the window.
PVL_API void PVL_APT_SetPrevDay();
PVL_API void PVL_APT_SetNextDay();
PVL_API void PVL_APT_SetPrevWeek();
PVL_API void PVL_APT_SetNextWeek();
PVL_API void PVL_APT_SetPrevMonth();
PVL_API void PVL_APT_SetNextMonth();
// Current and selected day become today; the window moves and loads in idle time. Always 1.
PVL_API int PVL_APT_GoToday2CurrSel();
// Loads the three months, MODE 1 in idle time (giving way to a waiting stylus tap), 0 in full.
// 1 when all three are loaded.
PVL_API int PVL_APT_GetInfo(int mode);
// Moves the window when the current day's month changed, then loads in idle time; 1 when all
// three months are loaded.
PVL_API int PVL_APT_OnIdle();
PVL_API int PVL_APT_GetDaysInMonth();
PVL_API int PVL_APT_GetFirstDayOfWeekInMonth();     // 0 = Sunday

// A day's lists after a full load: appointments (_stAptNode*) and anniversaries
// (_stAnniversaryNode*). A month outside the window is loaded on its own and answered with its
// own data; its lists stay valid until another month outside the window is asked for.
PVL_API CkPtrList& PVL_APT_GetDaysListDay(int year, int month, int day);
PVL_API CkPtrList& PVL_APT_GetAnniListDay(int year, int month, int day);
PVL_API int PVL_APT_GetAptCountInDay(int year, int month, int day);
PVL_API int PVL_APT_GetAnniCountInDay(int year, int month, int day);
// The same lists for the current day.
PVL_API CkPtrList& PVL_APT_GetDaysList();
PVL_API CkPtrList& PVL_APT_GetAnniList();
// The holiday of day DAY of the current month, or null.
PVL_API _stHolidayNode* PVL_APT_GetHolidayNode(int day);

// Discards every month (and, with RELOADRECURRING, the recurring appointments), reloads the
// anniversaries, posts 0x5F5 to the client window and rebuilds the window in idle time.
PVL_API void PVL_APT_ResetData(int reloadRecurring);
