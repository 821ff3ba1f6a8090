// pim/views/apt_detail_node.cpp: the day-list node of a detail record, as the appointment view's
// store-change services take it.
#include "pim/views/apt_detail_node.h"

#include <string>

#include "device/ui/message_box.h"
#include "pim/frame/library.h"
#include "pim/store/apt_day_order.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/record_props.h"
#include "pim/views/cate_view.h"

namespace {

constexpr int kMaxCategories = 32;

bool IsSeparator(WCHAR c)
{
    return c == u',' || c == u';';
}

// The reminder, private and note marks of a detail record, with the node kind's bits for them.
template<typename Detail>
uint32_t CommonMarks(const Detail& d, uint32_t reminder, uint32_t isPrivate, uint32_t note)
{
    uint32_t marks = 0;
    if (d.bReminderSet)
        marks |= reminder;
    if (d.nSensitivity == olPrivate)
        marks |= isPrivate;
    if (d.stNote.dwCount > 0)
        marks |= note;
    return marks;
}

} // namespace

void FillCategoryIndexes(const WCHAR* text, int32_t& count, int32_t (&indexes)[32])
{
    if (!text[0])
        return;
    const WCHAR* p = text;
    while (true) {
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
            indexes[count++] = CategoryBit(name.c_str());
        }
        if (!*end)
            return;
        p = end + 1;
    }
}

_stAptNode MakeAptNode(const _stAptNodeDetail& d)
{
    _stAptNode node{};
    node.dwOid = d.dwOid;
    CopyText(node.szSubject, d.szSubject[0] ? d.szSubject : kNoSubject);
    CopyText(node.szLocation, d.szLocation);
    node.nRecurring = d.bRecurring;
    PutDetailTimes(node, d);
    node.nEndHour = d.stEnd.wHour;
    node.nEndMinute = d.stEnd.wMinute;
    if (d.bAllDay)
        node.dwFlags |= APT_FLAG_ALL_DAY;
    SettleAptEnd(node);
    node.dwMarks |= CommonMarks(d, APT_MARK_REMINDER, APT_MARK_PRIVATE, APT_MARK_NOTE);
    if (d.arRecipients.GetSize() > 0)
        node.dwMarks |= APT_MARK_RECIPIENTS;
    FillCategoryIndexes(d.szCategories, node.nCateCount, node.nCategories);
    return node;
}

void FillCttNode(_stCttNode& node, const _stCttNodeDetail& d)
{
    const std::u16string name = FieldText(d.szLastName) + FieldText(d.szFirstName);
    CopyText(node.szDisplayName, name.empty() ? u"[이름없음]" : name.c_str());
    CopyText(node.szCompany, FieldText(d.szCompanyName).c_str());
    CopyText(node.szJobTitle, FieldText(d.szJobTitle).c_str());
    CopyText(node.szBusinessPhone, FieldText(d.szBusinessTelephoneNumber).c_str());
    CopyText(node.szHomePhone, FieldText(d.szHomeTelephoneNumber).c_str());
    CopyText(node.szMobilePhone, FieldText(d.szMobileTelephoneNumber).c_str());
    CopyText(node.szPager, FieldText(d.szPagerNumber).c_str());
    CopyText(node.szCarPhone, FieldText(d.szCarTelephoneNumber).c_str());
    CopyText(node.szBusinessFax, FieldText(d.szBusinessFaxNumber).c_str());
    CopyText(node.szEmail, FieldText(d.szEmail1Address).c_str());
    node.nCateCount = 0;
    FillCategoryIndexes(FieldText(d.szCategories).c_str(), node.nCateCount, node.nCategories);
    CopyDigits(node.szBusinessDigits, node.szBusinessPhone);
    CopyDigits(node.szHomeDigits, node.szHomePhone);
    CopyDigits(node.szMobileDigits, node.szMobilePhone);
}

void FillTskNode(_stTskNode& node, const _stTskNodeDetail& d)
{
    const std::u16string subject = FieldText(d.szSubject);
    CopyText(node.szSubject, subject.empty() ? kNoSubject : subject.c_str());
    node.nRecurring = d.bRecurring;
    node.bHasStart = d.bHasStart ? 1 : 0;
    node.nStartYear = node.bHasStart ? d.stStart.wYear : 0;
    node.nStartMonth = node.bHasStart ? d.stStart.wMonth : 0;
    node.nStartDay = node.bHasStart ? d.stStart.wDay : 0;
    node.bHasDue = d.bHasDue ? 1 : 0;
    node.nDueYear = node.bHasDue ? d.stDue.wYear : 0;
    node.nDueMonth = node.bHasDue ? d.stDue.wMonth : 0;
    node.nDueDay = node.bHasDue ? d.stDue.wDay : 0;
    node.bComplete = d.bComplete ? 1 : 0;
    node.nImportance = d.nImportance;
    node.nSensitivity = d.nSensitivity;
    node.dwMarks = CommonMarks(d, TSK_MARK_REMINDER, TSK_MARK_PRIVATE, TSK_MARK_NOTE);
    node.nCateCount = 0;
    FillCategoryIndexes(FieldText(d.szCategories).c_str(), node.nCateCount, node.nCategories);
}
