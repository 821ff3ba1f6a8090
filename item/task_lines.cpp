// item/task_lines.cpp: counting the tasks for the count line and drawing each of today's tasks:
// bullet, recurrence and importance marks, the text (struck out when complete and the planner
// asks for it), then the reminder, private and note marks while they fit.
#include "item/task_lines.h"

#include "device/gdi/gdi_api.h"
#include "device/windows.h"
#include "item/appointment_lines.h"
#include "item/fit_text.h"
#include "item/hot_spot.h"
#include "item/pim_link.h"
#include "item/schedule_panel.h"
#include "pimvale/containers.h"
#include "pimvale/nodes.h"

#include <cstring>

namespace {

// Marks of IDB_BITMAP_KINDICON.
constexpr int kMarkHigh = 3;
constexpr int kMarkLow = 4;
constexpr int kMarkRecurring = 7;
constexpr int kMarkReminder = 8;
constexpr int kMarkPrivate = 9;
constexpr int kMarkNote = 10;
constexpr int kTaskBullet = 4;      // x of the bullet in IDB_HEADITEM

// -1, 0 or 1 as the task's due date is before, on or after TODAY.
int CompareDue(const _stTskNode& node, const CurrentMoment& today)
{
    const int due[3] = {node.nDueYear, node.nDueMonth, node.nDueDay};
    const int now[3] = {today.nYear, today.nMonth, today.nDay};
    // The first differing field decides, so the order year, month, day matters: 2004-05-30 against
    // 2004-06-04 gives -1 at the month, although day 30 is above 4.
    for (int i = 0; i < 3; ++i)
        if (due[i] != now[i])
            return due[i] < now[i] ? -1 : 1;
    return 0;
}

void DrawLineText(HDC hdc, LPCWSTR text, int x, int top, int right, int lineHeight)
{
    // RIGHT does not cut the text, because DT_NOCLIP lets it run past the rectangle; task texts
    // are therefore fitted before they get here.
    RECT rc {x, top, right, top + lineHeight};
    DrawTextW(hdc, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

void DrawMark(const AppointmentPen& pen, int mark, int x, int y)
{
    ImageList_Draw(pen.kindMarks, mark, pen.hdc, x, y, ILD_TRANSPARENT);
}

// Makes TEXTS those of NODE fitted into ROOM pixels in the selected font, unless they are already.
void UpdateTexts(const AppointmentPen& pen, const _stTskNode& node, int room, TaskTexts& texts)
{
    const int privateMode = pen.planner->nPrivateMode;
    // The node is compared byte by byte, so a change in a field that is not drawn also makes the
    // text again; that costs time but never leaves an old text.
    if (texts.made && std::memcmp(&texts.node, &node, sizeof node) == 0 && texts.privateMode == privateMode &&
        texts.font == pen.listFont && texts.room == room)
        return;
    texts.made = true;
    texts.node = node;
    texts.privateMode = privateMode;
    texts.font = pen.listFont;
    texts.room = room;
    texts.width = 0;
    texts.text = FitText(pen.hdc, TaskText(node, privateMode).c_str(), room, &texts.width);
}

int DrawTask(const AppointmentPen& pen, const _stTskNode& node, int top, TaskTexts& texts)
{
    const int lh = pen.lineHeight;
    const int right = pen.right;
    HotSpot spot;
    spot.kind = HotSpotKind::Task;
    // The spot holds the node's address, not a copy, so the node has to outlive the spot's use.
    spot.task = &node;
    spot.rc = RECT {pen.x0 + 17, top, right - 15, top + lh};
    pen.hotSpots->Add(spot);

    BitBlt(pen.hdc, pen.x0 + 22, top + 6, 4, 4, pen.bullets, kTaskBullet, 0, SRCCOPY);
    // Each leading mark moves x and so narrows the text: with both marks the text starts at x0 +
    // 57 (30 + 15 + 12), with none at x0 + 30.
    int x = pen.x0 + 30;
    if (node.nRecurring) {
        DrawMark(pen, kMarkRecurring, x, top + 2);
        x += 15;
    }
    if (node.nImportance == TSK_IMPORTANCE_HIGH || node.nImportance == TSK_IMPORTANCE_LOW) {
        DrawMark(pen, node.nImportance == TSK_IMPORTANCE_HIGH ? kMarkHigh : kMarkLow, x, top + 2);
        x += 12;
    }

    // The font must be selected before UpdateTexts, which measures in it, and also when the kept
    // text is reused, since the drawing needs it too.
    SelectObject(pen.hdc, pen.listFont);
    UpdateTexts(pen, node, right - x, texts);
    DrawLineText(pen.hdc, texts.text.c_str(), x, top, right, lh);
    const int width = texts.width;
    if (node.bComplete && width > 0 && pen.planner->bStrikeOut) {
        // The black pen stays selected for the rest of the panel.
        SelectObject(pen.hdc, GetStockObject(BLACK_PEN));
        // Half way down the line: top 40 and line height 14 give 47.
        const int middle = (top + top + lh) / 2;
        const POINT line[2] = {{x, middle}, {x + width + 5, middle}};
        Polyline(pen.hdc, line, 2);
    }

    x += width + 3;
    const struct { DWORD mark; int image; } trailing[] = {
        {TSK_MARK_REMINDER, kMarkReminder}, {TSK_MARK_PRIVATE, kMarkPrivate},
        {TSK_MARK_NOTE, kMarkNote}};
    for (const auto& t : trailing) {
        // A mark needs its 15 pixels to end before RIGHT. With right 222 and x 200 the first mark
        // is drawn (215) and the next is not (230). A skipped mark leaves x unchanged, so once one
        // fails to fit, the later ones fail as well.
        if (!(node.dwMarks & t.mark) || x + 15 >= right)
            continue;
        DrawMark(pen, t.image, x, top + 2);
        x += 15;
    }
    return top + lh + 2;
}

} // namespace

TaskCounts CountTasks(PimLink& pim, const CurrentMoment& today)
{
    // One task can raise several counts: an open task of high importance that was due yesterday
    // adds to nOpen, nImportant and nOverdue. A task without a due date is neither due today nor
    // overdue.
    TaskCounts counts;
    const int size = pim.TaskCount();
    for (int i = 0; i < size; ++i) {
        const _stTskNode* node = pim.TaskAt(i);
        if (!node || node->bComplete)
            continue;
        ++counts.nOpen;
        if (node->bHasDue && CompareDue(*node, today) == 0)
            ++counts.nDueToday;
        if (node->nImportance == TSK_IMPORTANCE_HIGH)
            ++counts.nImportant;
        if (node->bHasDue && CompareDue(*node, today) < 0)
            ++counts.nOverdue;
    }
    return counts;
}

std::u16string TaskCountText(const TaskCounts& counts)
{
    return WideFormat(u"진행(%d) 오늘(%d) 중요(%d) 지남(%d)", counts.nOpen, counts.nDueToday,
                      counts.nImportant, counts.nOverdue);
}

std::u16string TaskText(const _stTskNode& node, int privateMode)
{
    // The mask replaces the dates as well as the subject. In any other private mode a private task
    // is written out like the rest.
    if ((node.dwMarks & TSK_MARK_PRIVATE) && privateMode == 2)
        return u"[비공개 작업]";
    const char16_t* subject = node.szSubject[0] ? node.szSubject : u"[제목없음]";
    // Years are left out: a start of 1 June and a due date of 4 June give "(6/1 - 6/4)", and a
    // missing end of the span is written as "미지정".
    if (node.bHasStart && node.bHasDue)
        return WideFormat(u"%s (%d/%d - %d/%d)", subject, node.nStartMonth, node.nStartDay,
                          node.nDueMonth, node.nDueDay);
    if (node.bHasStart)
        return WideFormat(u"%s (%d/%d - 미지정)", subject, node.nStartMonth, node.nStartDay);
    if (node.bHasDue)
        return WideFormat(u"%s (미지정 - %d/%d)", subject, node.nDueMonth, node.nDueDay);
    return WideFormat(u"%s", subject);
}

int DrawTaskBlock(const AppointmentPen& pen, const TaskCounts& counts, const CkPtrArray* today,
                  int top, TaskBlockTexts* kept)
{
    const int lh = pen.lineHeight;
    SetTextColor(pen.hdc, pen.textColor);
    TaskBlockTexts made;
    // Without KEPT the texts go into a local set that lasts for this call, so both ways share the
    // code below.
    TaskBlockTexts& texts = kept ? *kept : made;
    if (!texts.made || std::memcmp(&texts.counts, &counts, sizeof counts) != 0) {
        texts.countText = TaskCountText(counts);
        texts.counts = counts;
        texts.made = true;
    }
    // No font has been selected yet: the count line appears in the one the caller left in the DC,
    // while the lines below select listFont themselves.
    DrawLineText(pen.hdc, texts.countText.c_str(), pen.x0 + 30, top, pen.right, lh);
    top += lh + 2;
    if (!today || today->GetSize() == 0) {
        SelectObject(pen.hdc, pen.listFont);
        DrawLineText(pen.hdc, u"작업 없음", pen.x0 + 30, top, pen.right, lh);
        // This line adds no 2-pixel gap, unlike a task line. From top 40 with line height 14, the
        // count line leads to 56; the empty form then returns 70, one task 72.
        return top + lh;
    }
    // The list of kept texts only grows. A place belongs to a position, not to a task: when tasks
    // move up or down, UpdateTexts sees another node there and makes the text again.
    if (texts.tasks.size() < static_cast<size_t>(today->GetSize()))
        texts.tasks.resize(static_cast<size_t>(today->GetSize()));
    // A null entry takes no line and leaves no gap.
    for (int i = 0; i < today->GetSize(); ++i)
        if (const auto* node = static_cast<const _stTskNode*>(today->GetAt(i)))
            top = DrawTask(pen, *node, top, texts.tasks[static_cast<size_t>(i)]);
    return top;
}
