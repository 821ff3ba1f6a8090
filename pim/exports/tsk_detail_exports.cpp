// pim/exports/tsk_detail_exports.cpp: reading a task into a detail record and writing one back as a new
// task, a change or a delete; then the task view follows and the library's own writes enter the
// own-change list.
#include <new>

#include "device/base/last_error.h"
#include "device/db/local_memory.h"
#include "pim/frame/library.h"
#include "pim/store/apt_detail_node.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/own_changes.h"
#include "pim/store/record_props.h"
#include "pim/store/recurrence_reader.h"
#include "pim/views/task_view.h"
#include "pimvale/frame.h"
#include "pimvale/tsk_detail.h"

namespace {

// The store's no-date value, 1 January 4501.
constexpr DATE kStoreNoDate = 949998.0;

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

_stTskNode* FailNode(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

bool GetTask(CkOutlookAccess& outlook, uint32_t oid, ComHold<ITask>& out)
{
    ComHold<IDispatch> item;
    if (!outlook.App() || FAILED(outlook.App()->GetItemFromOid(LONG(oid), item.Out())) || !item)
        return false;
    return SUCCEEDED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(out.Out()))) && out;
}

// A date of the store into TIME with HAS telling whether it is one (the no-date value is none).
bool ReadTaskDate(CkOutlookAccess& outlook, DATE date, int32_t& has, SYSTEMTIME& time)
{
    has = 0;
    if (date >= kStoreNoDate)
        return true;
    if (!outlook.ToSystemTime(date, time))
        return false;
    has = 1;
    return true;
}

// The date of TIME when HAS is set, else the store's no-date value.
bool TaskDate(CkOutlookAccess& outlook, int32_t has, const SYSTEMTIME& time, DATE& date)
{
    if (!has) {
        date = kStoreNoDate;
        return true;
    }
    return ToStoreDate(outlook, time, date);
}

bool ReadTask(CkOutlookAccess& outlook, uint32_t oid, _stTskNodeDetail& d)
{
    ComHold<ITask> task;
    if (!GetTask(outlook, oid, task))
        return Fail(ERROR_FILE_NOT_FOUND);
    d.dwOid = oid;
    ITask& t = *task.Get();
    DATE start = 0, due = 0, reminder = 0;
    VARIANT_BOOL complete = VARIANT_FALSE, reminderSet = VARIANT_FALSE, recurring = VARIANT_FALSE;
    LONG importance = 0, sensitivity = 0;
    if (!ReadText(outlook, [&t](BSTR* v) { return t.get_Subject(v); }, d.szSubject, kNoSubject) ||
        !ReadText(outlook, [&t](BSTR* v) { return t.get_Categories(v); }, d.szCategories, u"") ||
        FAILED(t.get_StartDate(&start)) || !ReadTaskDate(outlook, start, d.bHasStart, d.stStart) ||
        FAILED(t.get_DueDate(&due)) || !ReadTaskDate(outlook, due, d.bHasDue, d.stDue) ||
        FAILED(t.get_Complete(&complete)) || FAILED(t.get_Importance(&importance)) ||
        FAILED(t.get_Sensitivity(&sensitivity)) || FAILED(t.get_ReminderSet(&reminderSet)))
        return false;
    d.bComplete = complete != VARIANT_FALSE ? 1 : 0;
    d.nImportance = importance >= 0 && importance <= 2 ? importance : 1;
    d.nSensitivity = sensitivity;
    d.bReminderSet = reminderSet != VARIANT_FALSE ? 1 : 0;
    if (d.bReminderSet) {
        int32_t has = 0;
        if (FAILED(t.get_ReminderTime(&reminder)) ||
            !ReadTaskDate(outlook, reminder, has, d.stReminder))
            return false;
    }
    if (FAILED(t.get_IsRecurring(&recurring)))
        return false;
    d.bRecurring = recurring != VARIANT_FALSE ? 1 : 0;
    if (d.bRecurring) {
        ComHold<IRecurrencePattern> pattern;
        if (FAILED(t.GetRecurrencePattern(pattern.Out())) || !pattern ||
            !ReadTaskRecurPattern(outlook, *pattern.Get(), d.stRecurr))
            return false;
    }
    return SUCCEEDED(t.get_BodyInk(&d.stNote));
}

// The subject as the store keeps it: the placeholder of a missing subject is written empty.
bool WriteSubject(ITask& t, const _stTskNodeDetail& d)
{
    const std::u16string subject = FieldText(d.szSubject);
    return PutText([&t](BSTR v) { return t.put_Subject(v); },
                   subject == kNoSubject ? u"" : subject.c_str());
}

bool WriteCategories(ITask& t, const _stTskNodeDetail& d)
{
    return PutText([&t](BSTR v) { return t.put_Categories(v); }, FieldText(d.szCategories).c_str());
}

bool WriteDates(CkOutlookAccess& outlook, ITask& t, const _stTskNodeDetail& d)
{
    DATE start = 0, due = 0;
    return TaskDate(outlook, d.bHasStart, d.stStart, start) && SUCCEEDED(t.put_StartDate(start)) &&
           TaskDate(outlook, d.bHasDue, d.stDue, due) && SUCCEEDED(t.put_DueDate(due));
}

bool WriteReminder(CkOutlookAccess& outlook, ITask& t, const _stTskNodeDetail& d)
{
    DATE when = 0;
    if (FAILED(t.put_ReminderSet(d.bReminderSet ? VARIANT_TRUE : VARIANT_FALSE)))
        return false;
    return !d.bReminderSet ||
           (ToStoreDate(outlook, d.stReminder, when) && SUCCEEDED(t.put_ReminderTime(when)));
}

bool WriteNote(ITask& t, const _stTskNodeDetail& d)
{
    CEBLOB note = d.stNote;
    return SUCCEEDED(t.put_BodyInk(&note));
}

bool WritePattern(CkOutlookAccess& outlook, ITask& t, const _stTskNodeDetail& d,
                  DailyOnWeekdays daily)
{
    ComHold<IRecurrencePattern> pattern;
    return SUCCEEDED(t.GetRecurrencePattern(pattern.Out())) && pattern &&
           WritePatternFields(outlook, *pattern.Get(), d.stRecurr, daily);
}

// The groups D's change flags name.
bool WriteGroups(CkOutlookAccess& outlook, ITask& t, const _stTskNodeDetail& d)
{
    const uint32_t f = d.dwChange;
    if ((f & TSK_CHANGE_SUBJECT) && !WriteSubject(t, d))
        return false;
    if ((f & TSK_CHANGE_CATEGORIES) && !WriteCategories(t, d))
        return false;
    if ((f & TSK_CHANGE_DATES) && !WriteDates(outlook, t, d))
        return false;
    if ((f & TSK_CHANGE_IMPORTANCE) && FAILED(t.put_Importance(d.nImportance)))
        return false;
    if ((f & TSK_CHANGE_COMPLETE) &&
        FAILED(t.put_Complete(d.bComplete ? VARIANT_TRUE : VARIANT_FALSE)))
        return false;
    if ((f & TSK_CHANGE_SENSITIVITY) && FAILED(t.put_Sensitivity(d.nSensitivity)))
        return false;
    if ((f & TSK_CHANGE_REMINDER) && !WriteReminder(outlook, t, d))
        return false;
    if (f & TSK_CHANGE_RECURRENCE) {
        if (d.bRecurring ? !WritePattern(outlook, t, d, DailyOnWeekdays::KeepDaily)
                         : FAILED(t.ClearRecurrencePattern()))
            return false;
    }
    return !(f & TSK_CHANGE_NOTE) || WriteNote(t, d);
}

bool InsertTask(CkOutlookAccess& outlook, _stTskNodeDetail& d)
{
    ComHold<IDispatch> item;
    ComHold<ITask> task;
    if (!outlook.App() || FAILED(outlook.App()->CreateItem(olTaskItem, item.Out())) || !item ||
        FAILED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(task.Out()))) || !task)
        return false;
    ITask& t = *task.Get();
    if (!WriteSubject(t, d) || (d.szCategories[0] && !WriteCategories(t, d)) ||
        !WriteDates(outlook, t, d) ||
        FAILED(t.put_Complete(d.bComplete ? VARIANT_TRUE : VARIANT_FALSE)) ||
        FAILED(t.put_Importance(d.nImportance)) || FAILED(t.put_Sensitivity(d.nSensitivity)) ||
        !WriteReminder(outlook, t, d) ||
        (d.bRecurring && !WritePattern(outlook, t, d, DailyOnWeekdays::AsWeekly)) ||
        !WriteNote(t, d))
        return Fail(ERROR_INVALID_PARAMETER);
    LONG oid = 0;
    if (FAILED(t.Save()) || FAILED(t.get_Oid(&oid)) || !oid)
        return Fail(ERROR_WRITE_FAULT);
    d.dwOid = uint32_t(oid);
    return true;
}

// The list node's fields from the record; its oid stays.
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
    node.dwMarks = 0;
    if (d.bReminderSet)
        node.dwMarks |= 0x1;
    if (d.nSensitivity == olPrivate)
        node.dwMarks |= 0x2;
    if (d.stNote.dwCount > 0)
        node.dwMarks |= 0x4;
    node.nCateCount = 0;
    FillCategoryIndexes(FieldText(d.szCategories).c_str(), node.nCateCount, node.nCategories);
}

} // namespace

int PVL_GetTskDetail(_stTskNodeDetail* detail, CEOID oid)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    PVL_CleanTskDetail(detail);
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!outlook)
        return Fail(ERROR_INVALID_PARAMETER);
    return ReadTask(*outlook, oid, *detail) ? 1 : 0;
}

int PVL_ReleaseTskDetail(_stTskNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    FreeNote(detail->stNote);
    return PVL_CleanTskDetail(detail);
}

int PVL_CleanTskDetail(_stTskNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    *detail = _stTskNodeDetail{};
    return 1;
}

_stTskNode* PVL_InsertTskDetail(_stTskNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook || !UseTskView())
        return FailNode(ERROR_INVALID_PARAMETER);
    if (!InsertTask(*outlook, *detail))
        return nullptr;
    AddOwnChange(detail->dwOid, OwnChangeOp::Created, KIND_TSK);
    auto* node = new (std::nothrow) _stTskNode{};
    if (!node)
        return FailNode(ERROR_NOT_ENOUGH_MEMORY);
    node->dwOid = detail->dwOid;
    FillTskNode(*node, *detail);
    return InsertIntoTskView(node);
}

_stTskNode* PVL_ModifyTskDetail(_stTskNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook || !UseTskView())
        return FailNode(ERROR_INVALID_PARAMETER);
    const uint32_t before = detail->dwOid;
    {
        ComHold<ITask> task;
        LONG oid = 0;
        if (!GetTask(*outlook, before, task))
            return FailNode(ERROR_FILE_NOT_FOUND);
        if (!WriteGroups(*outlook, *task.Get(), *detail))
            return FailNode(ERROR_INVALID_PARAMETER);
        if (FAILED(task->Save()) || FAILED(task->get_Oid(&oid)) || !oid)
            return FailNode(ERROR_WRITE_FAULT);
        detail->dwOid = uint32_t(oid);
    }
    if (detail->dwOid == before) {
        AddOwnChange(before, OwnChangeOp::Changed, KIND_TSK);
    } else {
        AddOwnChange(before, OwnChangeOp::Deleted, KIND_TSK);
        AddOwnChange(detail->dwOid, OwnChangeOp::Created, KIND_TSK);
    }
    _stTskNode* node = FindInTskView(before);
    if (!node)
        return FailNode(ERROR_FILE_NOT_FOUND);
    node->dwOid = detail->dwOid;
    FillTskNode(*node, *detail);
    const uint32_t f = detail->dwChange;
    if (!(f & (TSK_CHANGE_DATES | TSK_CHANGE_RECURRENCE)))
        return node;
    // A reset with reload frees every record, this one too: the answer is the record the view
    // holds for the task afterwards.
    const bool reload = (f & TSK_CHANGE_RECURRENCE) || detail->bRecurring || node->nRecurring;
    ResetTskView(reload ? 1 : 0);
    node = FindInTskView(detail->dwOid);
    return node ? node : FailNode(ERROR_FILE_NOT_FOUND);
}

int PVL_DeleteTskDetail(_stTskNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook || !UseTskView())
        return Fail(ERROR_INVALID_PARAMETER);
    {
        ComHold<ITask> task;
        if (!GetTask(*outlook, detail->dwOid, task))
            return Fail(ERROR_FILE_NOT_FOUND);
        if (FAILED(task->Delete()))
            return Fail(ERROR_WRITE_FAULT);
    }
    AddOwnChange(detail->dwOid, OwnChangeOp::Deleted, KIND_TSK);
    _stTskNode* node = FindInTskView(detail->dwOid);
    if (detail->bRecurring || (node && node->nRecurring)) {
        ResetTskView(1);    // a recurring task's record lives in the recurring list
        return 1;
    }
    if (!DeleteFromTskView(detail->dwOid))
        return Fail(ERROR_FILE_NOT_FOUND);
    delete node;
    return 1;
}
