// pimvale/task_view.h: the task view: every task of the store, and for the three months of the
// appointment view's window an array per day of the tasks that belong on that day (tasks with a
// start or due date, occurrences of recurring tasks) under the task display flags (dwTskFlag:
// bit 0 places tasks on days at all, bit 1 places a task on every day from its start to its due).
// Every export first makes sure the view exists; it exists only when the library serves tasks or
// appointments (kinds bits 0x01, 0x02). Day queries need the appointment view (kinds bit 0x02);
// without it they answer 0 and an empty array.
// Returned records and arrays belong to the view. A day's array stays valid until its month is
// freed (the window moves on, a reset, or termination); records until a reset with reload.
#pragma once

#include "pimvale/containers.h"
#include "pimvale/export.h"
#include "pimvale/nodes.h"

// Number of tasks: the plain ones, then the recurring ones.
PVL_API int PVL_TSK_GetSize();
// Task INDEX of 0 .. PVL_TSK_GetSize() - 1 (plain tasks first, in store order, then recurring
// ones); null for any other index.
PVL_API _stTskNode* PVL_TSK_GetAt(int index);
// Places the three months, MODE 1 in idle time (giving way to a waiting stylus tap), 0 in full.
// 1 when all three are placed.
PVL_API int PVL_TSK_GetMonthInfo(int mode);
// A day's tasks (_stTskNode*) after a full fill. A month outside the window is placed on its own
// and answered with its own tasks; its arrays stay valid until another month outside the window
// is asked for.
PVL_API int PVL_TSK_GetDaySize(int year, int month, int day);
PVL_API CkPtrArray& PVL_TSK_GetDayArray(int year, int month, int day);
// Makes the three months follow the appointment view's current month; 0 when the appointment
// view cannot be created.
PVL_API int PVL_TSK_UpdateMonths();
// Frees the months and, with RELOAD, reads every task again; posts 0x5F6, then 0x5F5 to the
// client window.
PVL_API void PVL_TSK_ResetData(int reload);
// Does nothing; 1.
PVL_API int PVL_TSK_OnIdle();
