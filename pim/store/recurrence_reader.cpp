// pim/store/recurrence_reader.cpp: a recurrence pattern and its exceptions from the object model.
#include "pim/store/recurrence_reader.h"

#include <new>

#include "device/com/bstr.h"
#include "pim/store/apt_day_order.h"
#include "pim/store/outlook_access.h"
#include "pim/store/record_props.h"
#include "pimvale/apt_view.h"

namespace {

// OUT is cleared first because the callers pass uninitialised structures.
bool ReadDate(CkOutlookAccess& outlook, DATE date, SYSTEMTIME& out)
{
    out = SYSTEMTIME{};
    return outlook.ToSystemTime(date, out);
}

// The BSTR's text into FIELD (63 characters at most), FALLBACK when empty; the BSTR is freed.
void TakeText(CkOutlookAccess& outlook, BSTR text, WCHAR (&field)[64], const WCHAR* fallback)
{
    // A null BSTR is a valid empty string, so it takes the fallback as well. The copy has to come
    // before FreeString, which ends the life of the text.
    CopyText(field, text && text[0] ? text : fallback);
    if (text)
        outlook.FreeString(text);
}

// Accepts null, so ReadExceptions can call it whether or not Item delivered an object.
template <typename T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// The changed occurrence APPOINTMENT into the exception's node image.
bool ReadChanged(CkOutlookAccess& outlook, IAppointment& appointment, const _stRecurrUnit& master,
                 _stAptNode& node)
{
    // Each string goes to TakeText right after it is fetched, before the next call that can fail,
    // so an early return leaks no BSTR.
    LONG oid = 0;
    BSTR subject = nullptr, location = nullptr;
    VARIANT_BOOL allDay = VARIANT_FALSE;
    DATE start = 0, end = 0;
    if (FAILED(appointment.get_Oid(&oid)))
        return false;
    node.dwOid = uint32_t(oid);
    if (FAILED(appointment.get_Subject(&subject)))
        return false;
    TakeText(outlook, subject, node.szSubject, u"[제목없음]");
    if (FAILED(appointment.get_Location(&location)))
        return false;
    TakeText(outlook, location, node.szLocation, u"");
    if (FAILED(appointment.get_AllDayEvent(&allDay)))
        return false;
    node.dwFlags = allDay != VARIANT_FALSE ? 0x1 : 0;
    SYSTEMTIME s, e;
    if (FAILED(appointment.get_Start(&start)) || !ReadDate(outlook, start, s))
        return false;
    if (FAILED(appointment.get_End(&end)) || !ReadDate(outlook, end, e))
        return false;
    node.nStartYear = s.wYear;
    node.nStartMonth = s.wMonth;
    node.nStartDay = s.wDay;
    node.nStartHour = s.wHour;
    node.nStartMinute = s.wMinute;
    node.nEndYear = e.wYear;
    node.nEndMonth = e.wMonth;
    node.nEndDay = e.wDay;
    node.nEndHour = e.wHour;
    node.nEndMinute = e.wMinute;
    // Must follow the copying of the start and end fields, since the node is all it gets to work
    // from.
    SettleAptEnd(node);
    node.nRecurring = 1;
    // Marks and categories are not read from the occurrence but copied from the master, so the
    // master's stNode must be filled before its pattern is read.
    node.dwMarks = master.stNode.dwMarks;
    node.nCateCount = master.stNode.nCateCount;
    for (int i = 0; i < 32; ++i)
        node.nCategories[i] = master.stNode.nCategories[i];
    return true;
}

bool ReadException(CkOutlookAccess& outlook, IException& source, const _stRecurrUnit& master,
                   _stRecurrException& out)
{
    DATE original = 0;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    SYSTEMTIME day;
    if (FAILED(source.get_OriginalDate(&original)) || !ReadDate(outlook, original, day))
        return false;
    out.nOrigYear = day.wYear;
    out.nOrigMonth = day.wMonth;
    out.nOrigDay = day.wDay;
    if (FAILED(source.get_Deleted(&deleted)))
        return false;
    out.bDeleted = deleted != VARIANT_FALSE ? 1 : 0;
    // A deleted occurrence has only its original date; its stNode stays zeroed and no appointment
    // is asked for.
    if (out.bDeleted)
        return true;
    IAppointment* appointment = nullptr;
    if (FAILED(source.get_AppointmentItem(&appointment)) || !appointment)
        return false;
    // The result is kept in a variable so that the appointment is released on success and on
    // failure alike.
    const bool read = ReadChanged(outlook, *appointment, master, out.stNode);
    appointment->Release();
    return read;
}

bool ReadExceptions(CkOutlookAccess& outlook, IRecurrencePattern& pattern, _stRecurrUnit& unit)
{
    IExceptions* exceptions = nullptr;
    if (FAILED(pattern.get_Exceptions(&exceptions)) || !exceptions)
        return false;
    int count = 0;
    bool read = SUCCEEDED(exceptions->get_Count(&count));
    // A pattern without exceptions gets no list, so readers of pExceptions must expect null. The
    // pointer is overwritten here, so UNIT must not already own a list.
    if (read && count > 0) {
        unit.pExceptions = new (std::nothrow) CkPtrList(10);
        read = unit.pExceptions != nullptr;
    }
    // The object model counts collection items from 1. The first failure ends the loop, but the
    // exceptions added before it stay in the list, so the caller needs FreeRecurExceptions after a
    // false result too.
    for (int i = 1; read && i <= count; ++i) {
        IException* source = nullptr;
        auto* record = new (std::nothrow) _stRecurrException{};
        // The order of the tests matters: record and source are each known to be non-null before
        // ReadException dereferences them.
        read = record && SUCCEEDED(exceptions->Item(i, &source)) && source &&
               ReadException(outlook, *source, unit, *record);
        Release(source);
        // The list takes ownership only of a record that was read completely; any other is deleted
        // here, and deleting null does nothing.
        if (record && read)
            unit.pExceptions->AddTail(record);
        else
            delete record;
    }
    exceptions->Release();
    return read;
}

// The fields the pattern's type uses.
bool ReadTypeFields(IRecurrencePattern& p, _stRecurrUnit& u)
{
    LONG interval = 0, mask = 0, dayOfMonth = 0, instance = 0, monthOfYear = 0;
    // Relies on nType, which ReadBounds sets. Fields that a type does not use are left as the
    // caller had them.
    switch (u.nType) {
    // An interval of 3 gives nInterval 3 and nByInterval 1. An interval of 0 with mask 62 (Monday
    // to Friday, 2 + 4 + 8 + 16 + 32) gives nByInterval 0 and that mask. A failing get_Interval
    // also leads to the mask instead of ending the read.
    case olRecursDaily:
        // A daily pattern without an interval runs on the days of its weekday mask.
        if (SUCCEEDED(p.get_Interval(&interval)) && interval > 0) {
            u.nInterval = interval;
            u.nByInterval = 1;
            return true;
        }
        if (FAILED(p.get_DayOfWeekMask(&mask)))
            return false;
        u.nDayOfWeekMask = mask;
        u.nByInterval = 0;
        return true;
    case olRecursWeekly:
        if (FAILED(p.get_Interval(&interval)) || FAILED(p.get_DayOfWeekMask(&mask)))
            return false;
        u.nInterval = interval;
        u.nDayOfWeekMask = mask;
        return true;
    case olRecursMonthly:
        if (FAILED(p.get_Interval(&interval)) || FAILED(p.get_DayOfMonth(&dayOfMonth)))
            return false;
        u.nInterval = interval;
        u.nDayOfMonth = dayOfMonth;
        return true;
    // The instance counts the weekdays of the mask within the month: mask 4 (Tuesday) with
    // instance 2 is the second Tuesday.
    case olRecursMonthNth:
        if (FAILED(p.get_Interval(&interval)) || FAILED(p.get_DayOfWeekMask(&mask)) ||
            FAILED(p.get_Instance(&instance)))
            return false;
        u.nInterval = interval;
        u.nDayOfWeekMask = mask;
        u.nInstance = instance;
        return true;
    // No interval is fetched for the two yearly types, so nInterval must not be relied on for
    // them.
    case olRecursYearly:
        if (FAILED(p.get_DayOfMonth(&dayOfMonth)) || FAILED(p.get_MonthOfYear(&monthOfYear)))
            return false;
        u.nDayOfMonth = dayOfMonth;
        u.nMonthOfYear = monthOfYear;
        return true;
    case olRecursYearNth:
        if (FAILED(p.get_DayOfWeekMask(&mask)) || FAILED(p.get_Instance(&instance)) ||
            FAILED(p.get_MonthOfYear(&monthOfYear)))
            return false;
        u.nDayOfWeekMask = mask;
        u.nInstance = instance;
        u.nMonthOfYear = monthOfYear;
        return true;
    }
    return false;
}

// Type, pattern start, no-end flag and, only when there is an end, the pattern end.
bool ReadBounds(CkOutlookAccess& outlook, IRecurrencePattern& p, _stRecurrUnit& u)
{
    LONG type = 0;
    DATE date = 0;
    VARIANT_BOOL noEnd = VARIANT_FALSE;
    SYSTEMTIME t;
    if (FAILED(p.get_RecurrenceType(&type)))
        return false;
    // Stored before the next call that can fail, so the type is known even when the rest of the
    // pattern could not be read.
    u.nType = type;
    if (FAILED(p.get_PatternStartDate(&date)) || !ReadDate(outlook, date, t))
        return false;
    u.nPatStartYear = t.wYear;
    u.nPatStartMonth = t.wMonth;
    u.nPatStartDay = t.wDay;
    if (FAILED(p.get_NoEndDate(&noEnd)))
        return false;
    // VARIANT_TRUE is -1, so the flag is brought to 0 or 1 instead of being copied.
    u.bNoEnd = noEnd != VARIANT_FALSE ? 1 : 0;
    // Without an end the nPatEnd fields are not written; they mean something only while bNoEnd is
    // 0.
    if (!u.bNoEnd) {
        if (FAILED(p.get_PatternEndDate(&date)) || !ReadDate(outlook, date, t))
            return false;
        u.nPatEndYear = t.wYear;
        u.nPatEndMonth = t.wMonth;
        u.nPatEndDay = t.wDay;
    }
    return true;
}

} // namespace

// The bounds come first because ReadTypeFields selects by the type they bring. The exceptions come
// last, so a pattern that fails earlier has had no list allocated for it.
bool ReadRecurPattern(CkOutlookAccess& outlook, IRecurrencePattern& p, _stRecurrUnit& u)
{
    DATE date = 0;
    SYSTEMTIME t;
    if (!ReadBounds(outlook, p, u))
        return false;
    if (FAILED(p.get_StartTime(&date)) || !ReadDate(outlook, date, t))
        return false;
    // Only the clock part of the converted date is kept; the day comes from the pattern start.
    u.nStartHour = t.wHour;
    u.nStartMinute = t.wMinute;
    if (FAILED(p.get_EndTime(&date)) || !ReadDate(outlook, date, t))
        return false;
    u.nEndHour = t.wHour;
    u.nEndMinute = t.wMinute;
    if (!ReadTypeFields(p, u))
        return false;
    return ReadExceptions(outlook, p, u);
}

// Does not touch the times of day or pExceptions, so no exception list results from this call.
bool ReadTaskRecurPattern(CkOutlookAccess& outlook, IRecurrencePattern& p, _stRecurrUnit& u)
{
    return ReadBounds(outlook, p, u) && ReadTypeFields(p, u);
}

void FreeRecurExceptions(_stRecurrUnit& unit)
{
    if (!unit.pExceptions)
        return;
    // The list holds untyped pointers, so each record is cast back and deleted before the list
    // itself goes.
    while (!unit.pExceptions->IsEmpty())
        delete static_cast<_stRecurrException*>(unit.pExceptions->RemoveHead());
    delete unit.pExceptions;
    // Clearing the pointer makes a second call harmless.
    unit.pExceptions = nullptr;
}
