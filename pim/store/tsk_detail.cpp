// pim/store/tsk_detail.cpp: reading a task into a detail record and writing one back as a new
// task, a change or a delete; the library's own writes enter the own-change list.
#include <new>

#include "device/base/last_error.h"
#include "device/db/local_memory.h"
#include "pim/frame/library.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/own_changes.h"
#include "pim/store/record_props.h"
#include "pim/store/recurrence_reader.h"
#include "pim/store/tsk_detail.h"
#include "pimvale/frame.h"
#include "pimvale/tsk_detail.h"

namespace {

bool GetTask(CkOutlookAccess& outlook, uint32_t oid, ComHold<ITask>& out)
{
    ComHold<IDispatch> item;
    if (!outlook.App() || FAILED(outlook.App()->GetItemFromOid(LONG(oid), item.Out())) || !item)
        return false;
    return SUCCEEDED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(out.Out()))) && out;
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
        FAILED(t.get_StartDate(&start)) || !ReadOptionalDate(outlook, start, d.bHasStart, d.stStart) ||
        FAILED(t.get_DueDate(&due)) || !ReadOptionalDate(outlook, due, d.bHasDue, d.stDue) ||
        FAILED(t.get_Complete(&complete)) || FAILED(t.get_Importance(&importance)) ||
        FAILED(t.get_Sensitivity(&sensitivity)) || FAILED(t.get_ReminderSet(&reminderSet)))
        return false;
    d.bComplete = complete != VARIANT_FALSE ? 1 : 0;
    d.nImportance = importance >= TSK_IMPORTANCE_LOW && importance <= TSK_IMPORTANCE_HIGH
                        ? importance
                        : TSK_IMPORTANCE_NORMAL;
    d.nSensitivity = sensitivity;
    d.bReminderSet = reminderSet != VARIANT_FALSE ? 1 : 0;
    if (d.bReminderSet) {
        int32_t has = 0;
        if (FAILED(t.get_ReminderTime(&reminder)) ||
            !ReadOptionalDate(outlook, reminder, has, d.stReminder))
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

} // namespace

bool ReadTskDetail(CkOutlookAccess& outlook, CEOID oid, _stTskNodeDetail& detail)
{
    return ReadTask(outlook, uint32_t(oid), detail);
}

void FreeTskDetailParts(_stTskNodeDetail& detail)
{
    FreeNote(detail.stNote);
}

bool InsertTskItem(CkOutlookAccess& outlook, _stTskNodeDetail& detail)
{
    if (!InsertTask(outlook, detail))
        return false;
    AddOwnChange(detail.dwOid, OwnChangeOp::Created, KIND_TSK);
    return true;
}

bool ModifyTskItem(CkOutlookAccess& outlook, _stTskNodeDetail& detail)
{
    const uint32_t before = detail.dwOid;
    {
        ComHold<ITask> task;
        LONG oid = 0;
        if (!GetTask(outlook, before, task))
            return Fail(ERROR_FILE_NOT_FOUND);
        if (!WriteGroups(outlook, *task.Get(), detail))
            return Fail(ERROR_INVALID_PARAMETER);
        if (FAILED(task->Save()) || FAILED(task->get_Oid(&oid)) || !oid)
            return Fail(ERROR_WRITE_FAULT);
        detail.dwOid = uint32_t(oid);
    }
    if (detail.dwOid == before) {
        AddOwnChange(before, OwnChangeOp::Changed, KIND_TSK);
    } else {
        AddOwnChange(before, OwnChangeOp::Deleted, KIND_TSK);
        AddOwnChange(detail.dwOid, OwnChangeOp::Created, KIND_TSK);
    }
    return true;
}

bool DeleteTskItem(CkOutlookAccess& outlook, uint32_t oid)
{
    {
        ComHold<ITask> task;
        if (!GetTask(outlook, oid, task))
            return Fail(ERROR_FILE_NOT_FOUND);
        if (FAILED(task->Delete()))
            return Fail(ERROR_WRITE_FAULT);
    }
    AddOwnChange(oid, OwnChangeOp::Deleted, KIND_TSK);
    return true;
}
