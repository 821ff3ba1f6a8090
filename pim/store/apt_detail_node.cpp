// pim/store/apt_detail_node.cpp: the day-list node of a detail record, as the appointment view's
// store-change services take it.
#include "pim/store/apt_detail_node.h"

#include <string>

#include "device/ui/message_box.h"
#include "pim/frame/library.h"
#include "pim/store/apt_day_order.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/record_props.h"
#include "pimvale/categories.h"

namespace {

// Must equal the 32 slots of the INDEXES parameter below, as the count check before each append
// relies on it.
constexpr int kMaxCategories = 32;

bool IsSeparator(WCHAR c)
{
    return c == u',' || c == u';';
}

} // namespace

// Appending goes on from COUNT, so the caller starts it at 0. "Work, Home;;Play" leads to three
// lookups: Work, Home and Play.
void FillCategoryIndexes(const WCHAR* text, int32_t& count, int32_t (&indexes)[32])
{
    if (!text[0])
        return;
    const WCHAR* p = text;
    while (true) {
        // Only one blank is dropped; a second one, or one before the separator, stays in the name
        // looked up.
        if (*p == u' ')
            ++p;
        const WCHAR* end = p;
        while (*end && !IsSeparator(*end))
            ++end;
        if (end > p) {
            if (count == kMaxCategories) {
                MessageBoxW(LibraryClientWindow(), u"최대 그릅 선택을 넘었습니다", u"그릅", MB_OK);
                return;
            }
            const std::u16string name(p, end);
            indexes[count++] = PVL_CATE_GetCateID(name.c_str());
        }
        if (!*end)
            return;
        p = end + 1;
    }
}

_stAptNode MakeAptNode(const _stAptNodeDetail& d)
{
    // The zeroing matters: flags and marks are or-ed in below, and the category count must start
    // at 0.
    _stAptNode node{};
    node.dwOid = d.dwOid;
    CopyText(node.szSubject, d.szSubject[0] ? d.szSubject : kNoSubject);
    CopyText(node.szLocation, d.szLocation);
    node.nRecurring = d.bRecurring;
    node.nStartYear = d.stStart.wYear;
    node.nStartMonth = d.stStart.wMonth;
    node.nStartDay = d.stStart.wDay;
    node.nStartHour = d.stStart.wHour;
    node.nStartMinute = d.stStart.wMinute;
    node.nEndYear = d.stEnd.wYear;
    node.nEndMonth = d.stEnd.wMonth;
    node.nEndDay = d.stEnd.wDay;
    node.nEndHour = d.stEnd.wHour;
    node.nEndMinute = d.stEnd.wMinute;
    if (d.bAllDay)
        node.dwFlags |= 0x1;
    // Needs the start and end fields filled in. 10 May 22:00 to 11 May 00:00 becomes 10 May 24:00,
    // which spans one day only.
    SettleAptEnd(node);
    // The mark bits agree with those FillAptNode in apt_loader.cpp sets from store records.
    if (d.bReminderSet)
        node.dwMarks |= 0x1;
    if (d.nSensitivity == olPrivate)
        node.dwMarks |= 0x2;
    if (d.stNote.dwCount > 0)
        node.dwMarks |= 0x4;
    if (d.arRecipients.GetSize() > 0)
        node.dwMarks |= 0x8;
    FillCategoryIndexes(d.szCategories, node.nCateCount, node.nCategories);
    return node;
}
