// item/task_lines.h: the task block of the schedule panel: one line of counts over every task,
// then one line for each task filed under today.
#pragma once

#include <string>

#include "item/current_moment.h"

struct _stTskNode;
struct AppointmentPen;
class CkPtrArray;
class PimLink;

// Over the tasks that are not complete: all of them, those due today, the important ones and
// those due before today.
struct TaskCounts {
    int nOpen = 0;
    int nDueToday = 0;
    int nImportant = 0;
    int nOverdue = 0;
};

TaskCounts CountTasks(PimLink& pim, const CurrentMoment& today);
// The count line as drawn.
std::u16string TaskCountText(const TaskCounts& counts);
// The count line's text kept between paints, with the counts it was made for.
struct TaskCountLine {
    TaskCounts counts {};
    bool made = false;
    std::u16string text;
};
// A task line's text: the subject with its start and due dates, or the private mask.
std::u16string TaskText(const _stTskNode& node, int privateMode);

// Draws the count line at TOP (the task mark and its hot spot are the panel's), then today's
// tasks of TODAY (nullptr or empty: the line "작업 없음"); the top of what follows. KEPT, when
// given, holds the count line of an earlier paint and is brought up to date.
int DrawTaskBlock(const AppointmentPen& pen, const TaskCounts& counts, const CkPtrArray* today,
                  int top, TaskCountLine* kept = nullptr);
