// item/appointment_lines.cpp: selecting the schedule panel's appointments and drawing each in two
// lines: bullet, leading marks, subject and trailing marks; then the time span and location.
#include "item/appointment_lines.h"

#include <algorithm>
#include <cstring>

#include "device/gdi/gdi_api.h"
#include "device/windows.h"
#include "item/fit_text.h"
#include "item/hot_spot.h"
#include "item/pim_link.h"
#include "item/schedule_panel.h"
#include "pimvale/calendar.h"
#include "pimvale/containers.h"
#include "pimvale/records.h"

namespace {

// Marks of IDB_BITMAP_KINDICON.
constexpr int kMarkSpanStart = 0;
constexpr int kMarkSpanEnd = 1;
constexpr int kMarkAllDay = 5;
constexpr int kMarkRecipients = 6;
constexpr int kMarkRecurring = 7;
constexpr int kMarkReminder = 8;
constexpr int kMarkPrivate = 9;
constexpr int kMarkNote = 10;

// How many days range 0 searches, counting the first, before it settles for what it has found.
constexpr int kFirstAppointmentDays = 30;

// -1, 0, 1 as (y1, m1, d1) is before, on or after (y2, m2, d2).
int CompareDates(int y1, int m1, int d1, int y2, int m2, int d2)
{
    if (y1 != y2)
        return y1 < y2 ? -1 : 1;
    if (m1 != m2)
        return m1 < m2 ? -1 : 1;
    if (d1 != d2)
        return d1 < d2 ? -1 : 1;
    return 0;
}

// Compares the identifier, not the node's address, so two nodes with the same dwOid count as one
// appointment.
bool IsSelected(const std::vector<const _stAptNode*>& selection, DWORD oid)
{
    return std::any_of(selection.begin(), selection.end(),
                       [oid](const _stAptNode* node) { return node->dwOid == oid; });
}

// An unknown option gives 0 days, which leaves the selection empty.
int RangeDays(int range)
{
    switch (range) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 7;
    case 0: return kFirstAppointmentDays;
    }
    return 0;
}

// Only mode 2 hides the texts; in the other modes a private appointment shows them in full. The
// private mark is drawn in either case.
bool IsPrivateHidden(const _stAptNode& node, int privateMode)
{
    return (node.dwMarks & APT_MARK_PRIVATE) && privateMode == 2;
}

// An end hour of 24 is midnight: the morning's hour 0, shown as 12.
LPCWSTR HalfDay(int hour)
{
    return hour < 12 || hour == 24 ? u"오전" : u"오후";
}

// Hour 13 gives 1 and 24 gives 12. Hour 0 stays 0, so five past midnight reads 오전 0:05.
int TwelveHour(int hour)
{
    return hour <= 12 ? hour : hour - 12;
}

void DrawMark(const AppointmentPen& pen, int mark, int x, int y)
{
    ImageList_Draw(pen.kindMarks, mark, pen.hdc, x, y, ILD_TRANSPARENT);
}

void DrawLineText(HDC hdc, LPCWSTR text, int x, int top, int right, int lineHeight)
{
    RECT rc {x, top, right, top + lineHeight};
    DrawTextW(hdc, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

} // namespace

bool AppointmentEnded(const _stAptNode& node, const CurrentMoment& now)
{
    // An all-day appointment counts as running for the whole day, whatever its stored hours say.
    if (node.dwFlags & APT_FLAG_ALL_DAY)
        return false;
    // Only an end on NOW's own date is judged; any other end date answers false.
    if (CompareDates(node.nEndYear, node.nEndMonth, node.nEndDay, now.nYear, now.nMonth, now.nDay) != 0)
        return false;
    // The comparison is strict: an appointment ending at 15:00 is still listed at 15:00 and gone
    // at 15:01.
    return node.nEndHour < now.nHour || (node.nEndHour == now.nHour && node.nEndMinute < now.nMinute);
}

bool AppointmentStartsLater(const _stAptNode& node, const CurrentMoment& now)
{
    const int date = CompareDates(node.nStartYear, node.nStartMonth, node.nStartDay, now.nYear, now.nMonth, now.nDay);
    if (date != 0)
        return date > 0;
    // A start in the current minute is not later, so an appointment beginning right now counts as
    // started.
    return node.nStartHour > now.nHour || (node.nStartHour == now.nHour && node.nStartMinute > now.nMinute);
}

std::vector<const _stAptNode*> SelectAppointments(PimLink& pim, int range, const CurrentMoment& now)
{
    std::vector<const _stAptNode*> selection;
    SelectAppointments(pim, range, now, selection);
    return selection;
}

void SelectAppointments(PimLink& pim, int range, const CurrentMoment& now,
                        std::vector<const _stAptNode*>& selection)
{
    selection.clear();
    const int days = RangeDays(range);
    int year = now.nYear;
    int month = now.nMonth;
    int day = now.nDay;
    for (int i = 0; i < days; ++i) {
        if (i > 0)
            PVL_Calc_NextDay(year, month, day);
        const CkPtrList* list = pim.AptDay(year, month, day);
        if (!list)
            continue;
        for (void* position = list->GetHeadPosition(); position;) {
            const auto* node = static_cast<const _stAptNode*>(list->GetNext(position));
            if (!node)
                continue;
            // A single day needs no check for repeats. Unlike in the other ranges, an appointment
            // over several days is dropped here too once its end today has passed.
            if (range == 1) {
                if (!AppointmentEnded(*node, now))
                    selection.push_back(node);
                continue;
            }
            // An appointment over several days can turn up in the list of more than one day, so it
            // is added only if its identifier is not there yet. It is added without a test of its
            // end time and does not stop the range 0 search.
            if (node->dwFlags & APT_FLAG_SEVERAL_DAYS) {
                if (!IsSelected(selection, node->dwOid))
                    selection.push_back(node);
                continue;
            }
            if (AppointmentEnded(*node, now))
                continue;
            selection.push_back(node);
            // Range 0 stops at the first timed appointment still to come. At 10:00, with
            // 9:00-11:00, 14:00-15:00 and 16:00-17:00 listed in that order, the first two are
            // selected and the third is not reached. All-day and running appointments met on the
            // way are kept without ending the search.
            if (range == 0 && !(node->dwFlags & APT_FLAG_ALL_DAY) &&
                AppointmentStartsLater(*node, now))
                return;
        }
    }
}

std::u16string AppointmentSubjectText(const _stAptNode& node, int privateMode)
{
    // Tested before the empty subject, so a hidden appointment does not reveal that it has no
    // title.
    if (IsPrivateHidden(node, privateMode))
        return u"[비공개 일정]";
    if (!node.szSubject[0])
        return u"[제목없음]";
    return WideFormat(u"%s", node.szSubject);
}

std::u16string AppointmentTimeText(const _stAptNode& node, int twelveHour, int privateMode)
{
    // The mask replaces the whole line, so the location is hidden along with the times.
    if (IsPrivateHidden(node, privateMode))
        return u"**********";
    const bool hasLocation = node.szLocation[0] != 0;
    // Tested before the several-days flag: an appointment with both flags shows just its start
    // date and 하루종일, not the span.
    if (node.dwFlags & APT_FLAG_ALL_DAY) {
        if (hasLocation)
            return WideFormat(u"%d/%d 하루종일 (%s)", node.nStartMonth, node.nStartDay, node.szLocation);
        return WideFormat(u"%d/%d 하루종일", node.nStartMonth, node.nStartDay);
    }
    // This form carries both dates and leaves the location out, even when there is one.
    if (node.dwFlags & APT_FLAG_SEVERAL_DAYS) {
        if (!twelveHour)
            return WideFormat(u"%d/%d %d:%.2d - %d/%d %d:%.2d", node.nStartMonth, node.nStartDay,
                              node.nStartHour, node.nStartMinute, node.nEndMonth, node.nEndDay,
                              node.nEndHour, node.nEndMinute);
        return WideFormat(u"%d/%d (%s)%d:%.2d - %d/%d (%s)%d:%.2d", node.nStartMonth, node.nStartDay,
                          HalfDay(node.nStartHour), TwelveHour(node.nStartHour), node.nStartMinute,
                          node.nEndMonth, node.nEndDay, HalfDay(node.nEndHour),
                          TwelveHour(node.nEndHour), node.nEndMinute);
    }
    // An appointment on 6/4 from 14:05 to 15:30 reads "6/4 14:05 - 15:30", or "6/4 오후 2:05 - 오후
    // 3:30" on the twelve-hour clock. The date is written once, from the start.
    std::u16string text;
    if (!twelveHour)
        text = WideFormat(u"%d/%d %d:%.2d - %d:%.2d", node.nStartMonth, node.nStartDay, node.nStartHour,
                          node.nStartMinute, node.nEndHour, node.nEndMinute);
    else
        text = WideFormat(u"%d/%d %s %d:%.2d - %s %d:%.2d", node.nStartMonth, node.nStartDay,
                          HalfDay(node.nStartHour), TwelveHour(node.nStartHour), node.nStartMinute,
                          HalfDay(node.nEndHour), TwelveHour(node.nEndHour), node.nEndMinute);
    if (hasLocation)
        text += WideFormat(u" (%s)", node.szLocation);
    return text;
}

namespace {

// Makes TEXTS those of NODE fitted into SUBJECTROOM and TIMEROOM pixels in the selected font,
// unless they are already.
void UpdateTexts(const AppointmentPen& pen, const _stAptNode& node, int subjectRoom, int timeRoom,
                 AppointmentTexts& texts)
{
    const int twelveHour = pen.planner->bTwelveHour;
    const int privateMode = pen.planner->nPrivateMode;
    // Everything that affects the wording or the fit is compared: the node's contents, both
    // planner options, the font and both widths. A new input to the texts has to be added here and
    // stored below, or an old text would stay on screen.
    if (texts.made && std::memcmp(&texts.node, &node, sizeof node) == 0 && texts.twelveHour == twelveHour &&
        texts.privateMode == privateMode && texts.font == pen.listFont &&
        texts.subjectRoom == subjectRoom && texts.timeRoom == timeRoom)
        return;
    texts.made = true;
    texts.node = node;
    texts.twelveHour = twelveHour;
    texts.privateMode = privateMode;
    texts.font = pen.listFont;
    texts.subjectRoom = subjectRoom;
    texts.timeRoom = timeRoom;
    const std::u16string subject = AppointmentSubjectText(node, privateMode);
    texts.subjectWidth = 0;
    // The subject's width is kept with its text because the trailing marks are placed by it on
    // each paint, including those that skip the fitting.
    texts.subject = FitText(pen.hdc, subject.c_str(), subjectRoom, &texts.subjectWidth);
    const std::u16string times = AppointmentTimeText(node, twelveHour, privateMode);
    texts.times = FitText(pen.hdc, times.c_str(), timeRoom, nullptr);
}

} // namespace

int DrawAppointment(const AppointmentPen& pen, const _stAptNode& node, int top, AppointmentTexts* kept)
{
    const int x0 = pen.x0;
    const int right = pen.right;
    const int lh = pen.lineHeight;
    SetTextColor(pen.hdc, pen.textColor);
    HotSpot spot;
    spot.kind = HotSpotKind::Appointment;
    spot.apt = &node;
    // The tap area spans both lines but not the 2 pixels left free before the next entry.
    spot.rc = RECT {x0 + 17, top, right - 15, top + 2 * lh};
    pen.hotSpots->Add(spot);

    BitBlt(pen.hdc, x0 + 22, top + 6, 4, 4, pen.bullets, 0, 0, SRCCOPY);
    // Each leading mark takes 15 pixels and pushes the subject right. A recurring all-day
    // appointment has two, so its subject starts at x0 + 60 and has 30 pixels less room.
    int x = x0 + 30;
    if (node.nRecurring) {
        DrawMark(pen, kMarkRecurring, x, top + 2);
        x += 15;
    }
    if (node.dwFlags & APT_FLAG_ALL_DAY) {
        DrawMark(pen, kMarkAllDay, x, top + 2);
        x += 15;
    }
    if (node.dwFlags & APT_FLAG_SEVERAL_DAYS) {
        DrawMark(pen, kMarkSpanStart, x, top + 2);
        x += 15;
        DrawMark(pen, kMarkSpanEnd, x, top + 2);
        x += 15;
    }

    // Selected before UpdateTexts, since fitting and measuring depend on the device context's
    // current font.
    SelectObject(pen.hdc, pen.listFont);
    AppointmentTexts made;
    AppointmentTexts& texts = kept ? *kept : made;
    // The subject's room shrinks with the marks before it, while the time line always starts at x0
    // + 40.
    UpdateTexts(pen, node, right - x, right - (x0 + 40), texts);
    DrawLineText(pen.hdc, texts.subject.c_str(), x, top, right, lh);
    const int width = texts.subjectWidth;

    x += width + 3;
    // The order of the table is the order of the marks from left to right.
    const struct { DWORD mark; int image; } trailing[] = {
        {APT_MARK_REMINDER, kMarkReminder}, {APT_MARK_PRIVATE, kMarkPrivate},
        {APT_MARK_RECIPIENTS, kMarkRecipients}, {APT_MARK_NOTE, kMarkNote}};
    for (const auto& t : trailing) {
        // A mark is drawn only if it ends before the right edge: with right at 240, x = 224 fits
        // and x = 225 does not. Skipping leaves x as it is, so once one mark lacks room the later
        // ones do too.
        if (!(node.dwMarks & t.mark) || x + 15 >= right)
            continue;
        DrawMark(pen, t.image, x, top + 2);
        x += 15;
    }

    const int top2 = top + lh;
    DrawLineText(pen.hdc, texts.times.c_str(), x0 + 40, top2, right, lh);
    return top2 + lh + 2;
}
