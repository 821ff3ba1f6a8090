// item/task_lines.h: the task block of the schedule panel: one line of counts over every task,
// then one line for each task filed under today.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "item/current_moment.h"
#include "pimvale/nodes.h"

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
// The texts of one task line as drawn, kept between paints: made again only when the node's
// contents, the private mode, the font or the width it was fitted into change.
struct TaskTexts {
    bool made = false;
    _stTskNode node {};                // what the text was made from
    int privateMode = -1;
    HFONT font = nullptr;
    int room = -1;
    std::u16string text;               // fitted
    int width = 0;                     // the kept characters' width
};

// The task block's texts kept between paints: the count line with the counts it was made for,
// and the texts of each place in today's list.
struct TaskBlockTexts {
    TaskCounts counts {};
    bool made = false;
    std::u16string countText;
    std::vector<TaskTexts> tasks;
};
// A task line's text: the subject with its start and due dates, or the private mask.
std::u16string TaskText(const _stTskNode& node, int privateMode);

// Draws the count line at TOP (the task mark and its hot spot are the panel's), then today's
// tasks of TODAY (nullptr or empty: the line "작업 없음"); the top of what follows. KEPT, when
// given, holds the texts of an earlier paint and is brought up to date.
int DrawTaskBlock(const AppointmentPen& pen, const TaskCounts& counts, const CkPtrArray* today,
                  int top, TaskBlockTexts* kept = nullptr);
