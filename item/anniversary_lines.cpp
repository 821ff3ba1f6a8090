// item/anniversary_lines.cpp: building the schedule panel's anniversary list and drawing each
// entry: a mark or bullet, the countdown text, and for a special anniversary with a base year
// the days since or until that base date.
#include "item/anniversary_lines.h"

#include "device/gdi/gdi_api.h"
#include "device/windows.h"
#include "item/appointment_lines.h"
#include "item/fit_text.h"
#include "item/hot_spot.h"
#include "item/pim_link.h"
#include "pimvale/calendar.h"
#include "pimvale/containers.h"
#include "pimvale/nodes.h"

#include <cstring>

namespace {

// Lists anniversaries by the days left until them and draws each in one or two lines.
// BuildAnniversaries first takes the special ones from the full list, working out their countdown
// and base date, then walks the days of the range for the others, whose days left are simply the
// day's index. Both passes insert into the same sorted list. Entries point at the library's nodes
// and own nothing, so they must not outlive them. Drawing goes through UpdateTexts, which fits the
// texts again only when something they depend on has changed.
constexpr int kMarkSpecial = 3;     // IDB_BITMAP_KINDICON
constexpr int kAnniversaryBullet = 8;   // x of the bullet in IDB_HEADITEM

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

bool Before(const Date& a, const Date& b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.day < b.day;
}

int Gap(const Date& from, const Date& to)
{
    return PVL_Calc_DayGap(from.year, from.month, from.day, to.year, to.month, to.day);
}

// The solar date of a stored (solar or lunar) YEAR, MONTH, DAY; false for a lunar date outside
// the conversion table, which PVL_Lun2Sol answers with 0, 0, 0.
bool SolarDate(const _stAnniversaryNode& node, int year, int month, int day, Date& date)
{
    date = Date {year, month, day};
    if (node.bSolar)
        return true;
    PVL_Lun2Sol(year, month, day, date.year, date.month, date.day);
    return date.year != 0;
}

// The solar date of the anniversary's month and day in YEAR.
bool InYear(const _stAnniversaryNode& node, int year, Date& date)
{
    return SolarDate(node, year, node.nMonth, node.nDay, date);
}

// Checks the ranges only, not the length of the particular month, so 2/30 passes; as a lunar date
// it can be a real day.
bool PlainDate(int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Fills the countdown and base-date fields of a special entry. With a stored year, the countdown
// depends on bEveryYear; without one, a plausible month and day are enough and there is no
// base-date line.
void Countdown(AnniversaryEntry& entry, const Date& today)
{
    const _stAnniversaryNode& node = *entry.node;
    if (node.bHasYear) {
        entry.bCountdownValid = node.bEveryYear ? 1 : 0;
        entry.bSecondLine = node.nYear > 1582 && PlainDate(node.nMonth, node.nDay) ? 1 : 0;
    } else {
        entry.bCountdownValid = PlainDate(node.nMonth, node.nDay) ? 1 : 0;
    }
    if (entry.bCountdownValid) {
        Date next;
        bool known = InYear(node, today.year, next);
        // An occurrence already past this year moves to the next. With today 2024-06-10, a solar
        // 6/4 gives 2025-06-04, 359 days away, while 6/10 is not before today and gives 0. A lunar
        // date is converted afresh for the second year, because its solar day shifts from year to
        // year.
        if (known && Before(next, today))
            known = InYear(node, today.year + 1, next);
        if (known)
            entry.nDaysLeft = Gap(today, next);
        else
            entry.bCountdownValid = 0;  // a date the table cannot place has no countdown
    }
    Date base;
    if (entry.bSecondLine && !SolarDate(node, node.nYear, node.nMonth, node.nDay, base))
        entry.bSecondLine = 0;          // nor a base date it cannot place
    // Gap is called with the earlier date first and the sign is added here. With today 2024-06-10,
    // a base of 2024-06-04 gives -6 and one of 2024-06-15 gives 5.
    if (entry.bSecondLine)
        entry.nBaseGap = Before(today, base) ? Gap(today, base) : -Gap(base, today);
}

// Passing over equal values puts a new entry after those already there, so the special ones stay
// ahead on the same day. An entry without a countdown still has nDaysLeft 0 and therefore sorts
// among today's.
void Insert(std::vector<AnniversaryEntry>& list, const AnniversaryEntry& entry)
{
    auto at = list.begin();
    while (at != list.end() && at->nDaysLeft <= entry.nDaysLeft)
        ++at;
    list.insert(at, entry);
}

std::u16string Countdown(const char16_t* title, int daysLeft)
{
    if (daysLeft == 0)
        return WideFormat(u"%s - 오늘입니다", title);
    return WideFormat(u"%s - %d일 남았습니다", title, daysLeft);
}

} // namespace

int AnniversaryRangeDays(int range)
{
    switch (range) {
    case 0:
        return 1;
    case 1:
        return 7;
    case 3:
        return 29;
    default:
        return 14;
    }
}

std::vector<AnniversaryEntry> BuildAnniversaries(PimLink& pim, int range, const CurrentMoment& now)
{
    std::vector<AnniversaryEntry> list;
    BuildAnniversaries(pim, range, now, list);
    return list;
}

void BuildAnniversaries(PimLink& pim, int range, const CurrentMoment& now,
                        std::vector<AnniversaryEntry>& list)
{
    list.clear();
    Date today;
    PVL_GetToday(today.year, today.month, today.day);
    if (const CkPtrList* all = pim.AnniList()) {
        for (void* pos = all->GetHeadPosition(); pos;) {
            const auto* node = static_cast<const _stAnniversaryNode*>(all->GetNext(pos));
            // Only special anniversaries are taken here; the day scan below skips them, so none is
            // listed by both passes.
            if (!node || !node->bSpecial)
                continue;
            AnniversaryEntry entry;
            entry.node = node;
            entry.bFromFullList = 1;
            Countdown(entry, today);
            Insert(list, entry);
        }
    }
    Date day {now.nYear, now.nMonth, now.nDay};
    const int days = AnniversaryRangeDays(range);
    for (int i = 0; i < days; ++i) {
        // The date moves on before each lookup except the first, which keeps it exactly i days
        // after the starting date. That is why i can serve as the days left below.
        if (i > 0)
            PVL_Calc_NextDay(day.year, day.month, day.day);
        const CkPtrList* list2 = pim.AnniDay(day.year, day.month, day.day);
        if (!list2)
            continue;
        for (void* pos = list2->GetHeadPosition(); pos;) {
            const auto* node = static_cast<const _stAnniversaryNode*>(list2->GetNext(pos));
            if (!node || node->bSpecial)
                continue;
            AnniversaryEntry entry;
            entry.node = node;
            entry.bCountdownValid = 1;
            entry.nDaysLeft = i;
            Insert(list, entry);
        }
    }
}

std::u16string AnniversaryText(const AnniversaryEntry& entry)
{
    const char16_t* title = entry.node->szTitle;
    // A special entry without a valid countdown shows its title alone; its nDaysLeft of 0 would
    // otherwise read as today.
    if (entry.bFromFullList && !entry.bCountdownValid)
        return WideFormat(u"%s", title);
    return Countdown(title, entry.nDaysLeft);
}

std::u16string AnniversaryBaseText(const AnniversaryEntry& entry)
{
    if (!entry.bFromFullList || !entry.bSecondLine)
        return {};
    const _stAnniversaryNode& node = *entry.node;
    const char16_t* calendar = node.bSolar ? u"양" : u"음";
    // A gap of -6 is written as 부터 6일, with the sign removed. A base date of today has gap 0 and
    // takes the 까지 form.
    if (entry.nBaseGap < 0)
        return WideFormat(u" %d-%d-%d[%s]부터 %d일", node.nYear, node.nMonth, node.nDay, calendar,
                          -entry.nBaseGap);
    return WideFormat(u" %d-%d-%d[%s]까지 %d일", node.nYear, node.nMonth, node.nDay, calendar,
                      entry.nBaseGap);
}

namespace {

// Makes TEXTS those of ENTRY fitted into ROOM pixels in the selected font, unless they are already.
void UpdateTexts(const AppointmentPen& pen, const AnniversaryEntry& entry, int room, AnniversaryTexts& texts)
{
    // The node's bytes are compared as well as its address, so a title edited in place is noticed.
    // The entry comparison catches a changed day count, for instance after midnight.
    if (texts.made && texts.entry == entry && std::memcmp(&texts.node, entry.node, sizeof texts.node) == 0 &&
        texts.font == pen.listFont && texts.room == room)
        return;
    texts.made = true;
    texts.entry = entry;
    texts.node = *entry.node;
    texts.font = pen.listFont;
    texts.room = room;
    texts.first = FitText(pen.hdc, AnniversaryText(entry).c_str(), room, nullptr);
    const std::u16string second = AnniversaryBaseText(entry);
    // An empty text stays empty without being fitted, because DrawAnniversary takes that as the
    // sign that there is no second line.
    texts.second = second.empty() ? second : FitText(pen.hdc, second.c_str(), room, nullptr);
}

void DrawFittedLine(HDC hdc, const std::u16string& text, int x, int top, int right, int lineHeight)
{
    RECT rc {x, top, right, top + lineHeight};
    DrawTextW(hdc, text.c_str(), -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

} // namespace

int DrawAnniversary(const AppointmentPen& pen, const AnniversaryEntry& entry, int top,
                    AnniversaryTexts* kept)
{
    const int x0 = pen.x0;
    const int lh = pen.lineHeight;
    // A base-date line is there exactly when AnniversaryBaseText has one.
    const int lines = entry.bFromFullList && entry.bSecondLine ? 2 : 1;
    SetTextColor(pen.hdc, pen.textColor);
    HotSpot spot;
    spot.kind = HotSpotKind::Anniversary;
    spot.anni = entry.node;
    // The tap area covers the lines and the 2-pixel gap between them, but not the gap after the
    // last. With a line height of 14 it is 14 pixels high for one line and 30 for two, while the
    // returned top moves on by 16 or 32.
    spot.rc = RECT {x0 + 17, top, pen.right - 15, top + lines * lh + (lines - 1) * 2};
    pen.hotSpots->Add(spot);

    if (entry.bFromFullList)
        ImageList_Draw(pen.kindMarks, kMarkSpecial, pen.hdc, x0 + 18, top + 2, ILD_TRANSPARENT);
    else
        BitBlt(pen.hdc, x0 + 22, top + 6, 4, 4, pen.bullets, kAnniversaryBullet, 0, SRCCOPY);
    // The list font must be selected before UpdateTexts, which measures the texts in the font the
    // device context holds.
    SelectObject(pen.hdc, pen.listFont);
    AnniversaryTexts made;
    // Without KEPT the texts live only for this call and are fitted every time.
    AnniversaryTexts& texts = kept ? *kept : made;
    UpdateTexts(pen, entry, pen.right - (x0 + 30), texts);
    DrawFittedLine(pen.hdc, texts.first, x0 + 30, top, pen.right, lh);
    top += lh + 2;
    if (!texts.second.empty()) {
        DrawFittedLine(pen.hdc, texts.second, x0 + 30, top, pen.right, lh);
        top += lh + 2;
    }
    return top;
}
