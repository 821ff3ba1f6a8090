// device/outlook/appointment.cpp: appointments, and the occurrences of recurring ones.
// An occurrence object has a bag of its own: the master's properties with the occurrence's start
// (its exception's data when it has one). Saving it writes an exception into the master's pattern
// and saves the master; deleting it records a deleted exception.
#include <cmath>

#include "device/outlook/item_base.h"
#include "device/outlook/pim_tags.h"

namespace {

// Implements appointments over a bag of tagged properties, with one class for both plain
// appointments and single days of a series. Whether m_master is set decides which of the two an
// object is, and so where Save, Delete, the oid and the recipients lead. Property setters change
// the bag in memory, and the store sees the change at Save. NewOccurrenceObject fills an
// occurrence's bag from the master and its exception, and SaveOccurrence carries the same fields
// back, so the two must be changed together.
constexpr int64_t kTicksPerMinute = 600000000ll;

class Appointment : public ItemBase<IAppointment> {
public:
    Appointment(const ItemContext& context, std::shared_ptr<ItemData> item, std::shared_ptr<ItemData> master,
                int64_t day)
        : ItemBase(context, std::move(item)), m_master(std::move(master)), m_day(day)
    {
    }

    HRESULT ClearRecurrencePattern() override
    {
        // The pattern belongs to the whole series, so a single occurrence may not clear it.
        if (m_master)
            return E_FAIL;
        m_item->pattern.reset();
        return S_OK;
    }
    HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) override
    {
        if (!pattern)
            return E_POINTER;
        if (m_master)
            return E_FAIL;   // an occurrence has no pattern of its own
        // The pattern object is given the same shared ItemData as this appointment, so both work
        // on one pattern.
        PatternOf(*m_item);
        *pattern = NewPatternObject(m_context, m_item);
        return *pattern ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT get_IsRecurring(VARIANT_BOOL* recurring) override
    {
        // An occurrence must ask its master, because NewOccurrenceObject copies the bag and the
        // recipients but no pattern.
        if (!recurring)
            return E_POINTER;
        *recurring = IsRecurring(m_master ? *m_master : *m_item) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Subject(BSTR* v) override { return GetText(m_item->bag, kTagSubject, v); }
    HRESULT put_Subject(BSTR v) override { return PutText(m_item->bag, kTagSubject, v); }
    HRESULT get_Location(BSTR* v) override { return GetText(m_item->bag, kTagLocation, v); }
    HRESULT put_Location(BSTR v) override { return PutText(m_item->bag, kTagLocation, v); }
    HRESULT get_Categories(BSTR* v) override { return GetText(m_item->bag, kTagCategoryNames, v); }
    HRESULT put_Categories(BSTR v) override { return PutText(m_item->bag, kTagCategoryNames, v); }
    HRESULT get_Start(DATE* v) override { return GetLocalDate(m_item->bag, kTagStart, v); }
    // End is not stored but worked out from start and duration, so it moves along: 9:00 to 10:00
    // moved to 11:00 ends at 12:00.
    HRESULT put_Start(DATE v) override { return PutDate(kTagStart, v); }   // the duration stays
    HRESULT get_Duration(LONG* v) override { return GetNumber(m_item->bag, kTagDuration, 0, v); }
    HRESULT put_Duration(LONG v) override
    {
        if (v < 0)
            return E_INVALIDARG;
        m_item->bag.SetNumber(kTagDuration, v);
        return S_OK;
    }
    HRESULT get_End(DATE* v) override
    {
        if (!v)
            return E_POINTER;
        // An end past a start that is no date (as another program may store) is none either.
        const int64_t start = m_item->bag.Number(kTagStart);
        // With a duration of 30 the length is 30 * 600000000 = 18000000000 ticks, added to the UTC
        // start before the conversion to local time.
        int64_t length = 0, end = 0;
        // Duration and start come from stored data and can be of any size. The built-ins report
        // overflow instead of running into undefined behaviour, and end is used only when neither
        // step overflowed.
        bool overflow = __builtin_mul_overflow(m_item->bag.Number(kTagDuration), kTicksPerMinute, &length) ||
                        __builtin_add_overflow(start, length, &end);
        *v = overflow || LocalDateFromUtcTicks(start) == kNoDate ? kNoDate : LocalDateFromUtcTicks(end);
        return S_OK;
    }
    HRESULT put_End(DATE v) override
    {
        // Only the success of this conversion matters: it rejects values that are no date before
        // they are turned into ticks.
        SYSTEMTIME check;
        if (!VariantTimeToSystemTime(v, &check))
            return E_INVALIDARG;
        // Keeps the start and stores whole minutes: from 10:00 to 10:45:30 gives 45. An end a
        // minute or more before the start gives a negative number and is refused.
        int64_t minutes = (UtcTicksFromLocalDate(v) - m_item->bag.Number(kTagStart)) / kTicksPerMinute;
        if (minutes < 0)
            return E_INVALIDARG;
        m_item->bag.SetNumber(kTagDuration, minutes);
        return S_OK;
    }
    HRESULT get_AllDayEvent(VARIANT_BOOL* v) override { return GetFlag(m_item->bag, kTagAllDay, v); }
    HRESULT put_AllDayEvent(VARIANT_BOOL v) override { return PutFlag(kTagAllDay, v); }
    HRESULT get_BusyStatus(LONG* v) override { return GetNumber(m_item->bag, kTagBusyStatus, olBusy, v); }
    HRESULT put_BusyStatus(LONG v) override { return PutRange(kTagBusyStatus, v, olFree, olOutOfOffice); }
    HRESULT get_Sensitivity(LONG* v) override { return GetNumber(m_item->bag, kTagSensitivity, olNormal, v); }
    HRESULT put_Sensitivity(LONG v) override { return PutRange(kTagSensitivity, v, olNormal, olConfidential); }
    HRESULT get_Body(BSTR* v) override { return GetText(m_item->bag, kTagBody, v); }
    HRESULT put_Body(BSTR v) override { return PutText(m_item->bag, kTagBody, v); }
    HRESULT get_Recipients(IRecipients** v) override
    {
        // SaveOccurrence puts no recipients into an exception, so an occurrence hands out the
        // master's list, and a change to it concerns the whole series.
        if (!v)
            return E_POINTER;
        *v = NewRecipientsObject(m_context, m_master ? m_master : m_item);
        return *v ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT get_MeetingStatus(LONG* v) override { return GetNumber(m_item->bag, kTagMeetingStatus, 0, v); }
    HRESULT put_MeetingStatus(LONG v) override { return PutRange(kTagMeetingStatus, v, 0, 7); }
    HRESULT get_ReminderSet(VARIANT_BOOL* v) override { return GetFlag(m_item->bag, kTagReminderSet, v); }
    HRESULT put_ReminderSet(VARIANT_BOOL v) override { return PutFlag(kTagReminderSet, v); }
    HRESULT get_ReminderSoundFile(BSTR* v) override { return GetText(m_item->bag, kTagReminderSound, v); }
    HRESULT put_ReminderSoundFile(BSTR v) override { return PutText(m_item->bag, kTagReminderSound, v); }
    HRESULT get_ReminderMinutesBeforeStart(LONG* v) override
    {
        // 15 minutes is the answer when the bag holds no value.
        return GetNumber(m_item->bag, kTagReminderMinutes, 15, v);
    }
    HRESULT put_ReminderMinutesBeforeStart(LONG v) override
    {
        return PutRange(kTagReminderMinutes, v, 0, 0x7FFFFFFF);
    }
    HRESULT get_ReminderOptions(LONG* v) override { return GetNumber(m_item->bag, kTagReminderOptions, 0, v); }
    HRESULT put_ReminderOptions(LONG v) override { return PutRange(kTagReminderOptions, v, 0, 0xFFFF); }
    // An occurrence has no record of its own; passing this oid to GetItemFromOid gives the series,
    // not the single day.
    HRESULT get_Oid(LONG* v) override { return GiveOid(m_master ? m_master->oid : m_item->oid, v); }
    HRESULT Save() override { return m_master ? SaveOccurrence(false) : SaveItem(m_context.Store(), *m_item); }
    HRESULT Send() override { return E_NOTIMPL; }
    HRESULT Delete() override
    {
        // For an occurrence the master's record stays, and only its list of exceptions changes.
        return m_master ? SaveOccurrence(true) : DeleteRecord(ItemKind::Appointment);
    }
    HRESULT Cancel() override { return E_NOTIMPL; }
    // The copy is made without a master, so copying an occurrence gives a plain appointment that
    // no longer belongs to the series.
    HRESULT Copy(IAppointment** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = NewAppointmentObject(m_context, UnsavedCopy());
        return S_OK;
    }

private:
    const IID& Id() const override { return IID_IAppointment; }

    HRESULT SaveOccurrence(bool deleted)
    {
        // The master is shared, so its pattern may have been cleared since this occurrence was
        // made. The check also guards the use of the pattern below.
        if (!IsRecurring(*m_master))
            return E_FAIL;
        std::vector<ExceptionData>& exceptions = m_master->pattern->exceptions;
        ExceptionData* exception = nullptr;
        // originalDate may carry a time of day; floor leaves the day, so 38000.375 matches day
        // 38000.
        for (ExceptionData& e : exceptions)
            if (static_cast<int64_t>(std::floor(e.originalDate)) == m_day)
                exception = &e;
        // The pointer is taken after emplace_back, since growing the vector moves its elements.
        if (!exception) {
            exceptions.emplace_back();
            exception = &exceptions.back();
            // This stays the day the pattern gave, even if the occurrence is moved: day 38000
            // moved to 38002 is still found under 38000.
            exception->originalDate = static_cast<DATE>(m_day);
        }
        const PropBag& bag = m_item->bag;
        // Saving an occurrence whose exception was marked deleted clears the mark and brings the
        // day back.
        exception->deleted = deleted;
        exception->startUtc = bag.Number(kTagStart);
        exception->duration = static_cast<LONG>(bag.Number(kTagDuration));
        exception->allDay = static_cast<LONG>(bag.Number(kTagAllDay));
        exception->busyStatus = static_cast<LONG>(bag.Number(kTagBusyStatus, olBusy));
        exception->subject = bag.Text(kTagSubject);
        exception->location = bag.Text(kTagLocation);
        exception->body = bag.Text(kTagBody);
        exception->note = bag.Bytes(kTagNote);
        // Exceptions are part of the master's pattern, so the whole master is written, along with
        // other unsaved changes made to it.
        return SaveItem(m_context.Store(), *m_master);
    }

    std::shared_ptr<ItemData> m_master;   // set for an occurrence
    int64_t m_day;                        // the occurrence's original local day
};

} // namespace

IAppointment* NewAppointmentObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    return new Appointment(context, std::move(item), nullptr, 0);
}

IAppointment* NewOccurrenceObject(const ItemContext& context, std::shared_ptr<ItemData> master, int64_t day)
{
    auto item = std::make_shared<ItemData>();
    item->kind = ItemKind::Appointment;
    item->oid = master->oid;
    // A copy, so that edits to the occurrence leave the master's properties alone.
    item->bag = master->bag;
    item->recipients = master->recipients;
    const ExceptionData* exception = nullptr;
    if (master->pattern)
        for (const ExceptionData& e : master->pattern->exceptions)
            if (static_cast<int64_t>(std::floor(e.originalDate)) == day)
                exception = &e;
    // A deleted exception counts as none: the day then gets the master's properties and usual
    // time.
    if (exception && !exception->deleted) {
        PropBag& bag = item->bag;
        bag.SetNumber(kTagStart, exception->startUtc);
        bag.SetNumber(kTagDuration, exception->duration);
        bag.SetNumber(kTagAllDay, exception->allDay);
        bag.SetNumber(kTagBusyStatus, exception->busyStatus);
        bag.SetText(kTagSubject, exception->subject);
        bag.SetText(kTagLocation, exception->location);
        bag.SetText(kTagBody, exception->body);
        // The bag still holds the master's note from the copy; without the removal it would show
        // in place of the exception's empty one.
        if (exception->note.empty())
            bag.Remove(kTagNote);
        else
            bag.SetBytes(kTagNote, exception->note);
    } else {
        // Takes the time of day from the master's local start: 9:00 is 0.375, so day 38000 starts
        // at 38000.375. Working in local time keeps 9:00 at 9:00 across a change to summer time.
        DATE start = 0;
        GetLocalDate(master->bag, kTagStart, &start);
        double time = TimeOfDay(start);
        PutLocalDate(item->bag, kTagStart, static_cast<DATE>(day) + time);
    }
    return new Appointment(context, std::move(item), std::move(master), day);
}
