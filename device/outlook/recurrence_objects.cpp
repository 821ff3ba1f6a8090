// device/outlook/recurrence_objects.cpp: IRecurrencePattern, IExceptions and IException over an
// item's RecurrenceData. The pattern's start and end times and its duration are the item's own
// (an appointment's start and duration); the rest lives in the pattern.
#include <cmath>

#include "device/outlook/com_object.h"
#include "device/outlook/item_core.h"
#include "device/outlook/pim_tags.h"

namespace {

// A list's count; E_POINTER for a NULL out-parameter.
HRESULT GiveCount(size_t size, int* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<int>(size);
    return S_OK;
}

// A new object for the 1-based INDEX-th entry of LIST, made by MAKE; E_POINTER for a NULL
// out-parameter, E_INVALIDARG for an index outside 1..size (out is then NULL).
template<typename Object, typename List, typename Make>
HRESULT GiveEntry(const List& list, int index, Object** out, Make make)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (index < 1 || index > static_cast<int>(list.size()))
        return E_INVALIDARG;
    *out = make(list[index - 1]);
    return S_OK;
}

constexpr int64_t kTicksPerMinute = 600000000ll;

class Exception : public DispatchObject<IException> {
public:
    Exception(const ItemContext& context, std::shared_ptr<ItemData> master, ExceptionData data)
        : m_context(context), m_master(std::move(master)), m_data(std::move(data))
    {
    }
    HRESULT get_AppointmentItem(IAppointment** appointment) override
    {
        if (!appointment)
            return E_POINTER;
        *appointment = nullptr;
        if (m_data.deleted)
            return S_FALSE;
        *appointment = NewOccurrenceObject(m_context, m_master, static_cast<int64_t>(std::floor(m_data.originalDate)));
        return S_OK;
    }
    HRESULT get_OriginalDate(DATE* date) override
    {
        if (!date)
            return E_POINTER;
        *date = m_data.originalDate;
        return S_OK;
    }
    HRESULT get_Deleted(VARIANT_BOOL* deleted) override
    {
        if (!deleted)
            return E_POINTER;
        *deleted = m_data.deleted ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IException; }
    ItemContext m_context;
    std::shared_ptr<ItemData> m_master;
    ExceptionData m_data;
};

// A snapshot of the exceptions when asked for.
class Exceptions : public DispatchObject<IExceptions> {
public:
    Exceptions(const ItemContext& context, std::shared_ptr<ItemData> master)
        : m_context(context), m_master(std::move(master)), m_list(m_master->pattern->exceptions)
    {
    }
    HRESULT Item(int index, IException** exception) override
    {
        auto make = [&](const ExceptionData& data) {
            return new Exception(m_context, m_master, data);
        };
        return GiveEntry(m_list, index, exception, make);
    }
    HRESULT get_Count(int* count) override { return GiveCount(m_list.size(), count); }
    HRESULT get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IExceptions; }
    ItemContext m_context;
    std::shared_ptr<ItemData> m_master;
    std::vector<ExceptionData> m_list;
};

class Pattern : public DispatchObject<IRecurrencePattern> {
public:
    Pattern(const ItemContext& context, std::shared_ptr<ItemData> item)
        : m_context(context), m_item(std::move(item)), m_data(PatternOf(*m_item))
    {
    }

#define PATTERN_LONG(Name, field, low, high)                  \
    HRESULT get_##Name(LONG* v) override                      \
    {                                                         \
        if (!v)                                               \
            return E_POINTER;                                 \
        *v = m_data->field;                                   \
        return S_OK;                                          \
    }                                                         \
    HRESULT put_##Name(LONG v) override                       \
    {                                                         \
        if (v < (low) || v > (high))                          \
            return E_INVALIDARG;                              \
        m_data->field = v;                                    \
        return S_OK;                                          \
    }
    PATTERN_LONG(Interval, interval, 1, 999)
    PATTERN_LONG(DayOfWeekMask, mask, 0, 127)
    PATTERN_LONG(DayOfMonth, dayOfMonth, 0, 31)
    PATTERN_LONG(Instance, instance, 0, 5)
    PATTERN_LONG(MonthOfYear, monthOfYear, 0, 12)
#undef PATTERN_LONG

    HRESULT get_RecurrenceType(LONG* v) override
    {
        if (!v)
            return E_POINTER;
        *v = m_data->type;
        return S_OK;
    }
    HRESULT put_RecurrenceType(LONG v) override
    {
        if (v != olRecursOnce && v != olRecursDaily && v != olRecursWeekly && v != olRecursMonthly &&
            v != olRecursMonthNth && v != olRecursYearly && v != olRecursYearNth)
            return E_INVALIDARG;
        m_data->type = v;
        return S_OK;
    }
    HRESULT get_PatternStartDate(DATE* v) override { return GiveDate(m_data->patternStart, v); }
    HRESULT put_PatternStartDate(DATE v) override
    {
        if (!IsDate(v))
            return E_INVALIDARG;
        m_data->patternStart = std::floor(v);
        return S_OK;
    }
    HRESULT get_PatternEndDate(DATE* v) override { return GiveDate(m_data->noEnd ? kNoDate : m_data->patternEnd, v); }
    HRESULT put_PatternEndDate(DATE v) override
    {
        if (!IsDate(v))
            return E_INVALIDARG;
        m_data->patternEnd = std::floor(v);
        m_data->noEnd = false;
        m_data->occurrences = 0;
        return S_OK;
    }
    HRESULT get_NoEndDate(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = m_data->noEnd ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_NoEndDate(VARIANT_BOOL v) override
    {
        m_data->noEnd = v != VARIANT_FALSE;
        if (m_data->noEnd)
            m_data->occurrences = 0;
        return S_OK;
    }
    HRESULT get_Occurrences(LONG* v) override
    {
        if (!v)
            return E_POINTER;
        *v = m_data->occurrences;
        return S_OK;
    }
    HRESULT put_Occurrences(LONG v) override
    {
        if (v < 1 || v > 999)
            return E_INVALIDARG;
        m_data->occurrences = v;
        m_data->noEnd = false;
        return S_OK;
    }
    HRESULT get_StartTime(DATE* v) override
    {
        if (!v)
            return E_POINTER;
        DATE start = 0;
        GetLocalDate(m_item->bag, StartTag(), &start);
        *v = TimeOfDay(start);
        return S_OK;
    }
    HRESULT put_StartTime(DATE v) override
    {
        DATE start = 0;
        GetLocalDate(m_item->bag, StartTag(), &start);
        if (start == kNoDate || v < 0 || v >= 1)
            return E_INVALIDARG;
        PutLocalDate(m_item->bag, StartTag(), std::trunc(start) + v);
        return S_OK;
    }
    HRESULT get_EndTime(DATE* v) override
    {
        if (!v)
            return E_POINTER;
        int64_t end = m_item->bag.Number(kTagStart) + m_item->bag.Number(kTagDuration) * kTicksPerMinute;
        DATE local = LocalDateFromUtcTicks(end);
        *v = TimeOfDay(local);
        return S_OK;
    }
    HRESULT put_EndTime(DATE v) override
    {
        DATE start = 0;
        GetLocalDate(m_item->bag, kTagStart, &start);
        double startTime = TimeOfDay(start);
        if (m_item->kind != ItemKind::Appointment || v < 0 || v >= 1)
            return E_INVALIDARG;
        double minutes = std::round((v - startTime) * 1440.0);
        if (minutes < 0)
            minutes += 1440;
        m_item->bag.SetNumber(kTagDuration, static_cast<int64_t>(minutes));
        return S_OK;
    }
    HRESULT get_Duration(LONG* v) override { return GetNumber(m_item->bag, kTagDuration, 0, v); }
    HRESULT put_Duration(LONG v) override
    {
        if (m_item->kind != ItemKind::Appointment || v < 0)
            return E_INVALIDARG;
        m_item->bag.SetNumber(kTagDuration, v);
        return S_OK;
    }
    HRESULT get_Exceptions(IExceptions** exceptions) override
    {
        if (!exceptions)
            return E_POINTER;
        *exceptions = nullptr;
        if (m_item->kind != ItemKind::Appointment)
            return E_NOTIMPL;
        *exceptions = new Exceptions(m_context, m_item);
        return S_OK;
    }
    HRESULT GetOccurrence(DATE date, IAppointment** occurrence) override
    {
        if (!occurrence)
            return E_POINTER;
        *occurrence = nullptr;
        if (m_item->kind != ItemKind::Appointment || !IsRecurring(*m_item) || !IsDate(date))
            return E_INVALIDARG;
        int64_t day = static_cast<int64_t>(std::floor(date));
        for (const ExceptionData& e : m_data->exceptions)
            if (static_cast<int64_t>(std::floor(e.originalDate)) == day && e.deleted)
                return E_INVALIDARG;   // that occurrence is gone
        if (!IsOccurrenceDay(*m_data, day))
            return E_INVALIDARG;
        *occurrence = NewOccurrenceObject(m_context, m_item, day);
        return S_OK;
    }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IRecurrencePattern; }
    CEPROPID StartTag() const { return m_item->kind == ItemKind::Task ? kTagTaskStart : kTagStart; }
    static bool IsDate(DATE v)
    {
        SYSTEMTIME check;
        return VariantTimeToSystemTime(v, &check) != FALSE;
    }
    static HRESULT GiveDate(DATE value, DATE* out)
    {
        if (!out)
            return E_POINTER;
        *out = value;
        return S_OK;
    }

    ItemContext m_context;
    std::shared_ptr<ItemData> m_item;
    std::shared_ptr<RecurrenceData> m_data;
};

class Recipient : public DispatchObject<IRecipient> {
public:
    Recipient(const ItemContext& context, std::shared_ptr<RecipientData> data)
        : m_context(context), m_data(std::move(data))
    {
    }
    HRESULT get_Address(BSTR* v) override { return Give(m_data->address, v); }
    HRESULT put_Address(BSTR v) override
    {
        m_data->address = v ? v : u"";
        return S_OK;
    }
    HRESULT get_Name(BSTR* v) override { return Give(m_data->name, v); }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IRecipient; }
    static HRESULT Give(const std::u16string& text, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        *out = SysAllocString(text.c_str());
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    ItemContext m_context;
    std::shared_ptr<RecipientData> m_data;
};

class Recipients : public DispatchObject<IRecipients> {
public:
    Recipients(const ItemContext& context, std::shared_ptr<ItemData> item) : m_context(context), m_item(std::move(item)) {}
    HRESULT Add(BSTR name, IRecipient** recipient) override
    {
        if (!name || !*name)
            return E_INVALIDARG;
        auto data = std::make_shared<RecipientData>(RecipientData{name, u""});
        m_item->recipients.push_back(data);
        if (recipient)
            *recipient = new Recipient(m_context, data);
        return S_OK;
    }
    HRESULT Item(int index, IRecipient** recipient) override
    {
        auto make = [&](const std::shared_ptr<RecipientData>& data) {
            return new Recipient(m_context, data);
        };
        return GiveEntry(m_item->recipients, index, recipient, make);
    }
    HRESULT Remove(int index) override
    {
        if (index < 1 || index > static_cast<int>(m_item->recipients.size()))
            return E_INVALIDARG;
        m_item->recipients.erase(m_item->recipients.begin() + (index - 1));
        return S_OK;
    }
    HRESULT get_Count(int* count) override { return GiveCount(m_item->recipients.size(), count); }
    HRESULT get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IRecipients; }
    ItemContext m_context;
    std::shared_ptr<ItemData> m_item;
};

} // namespace

IRecurrencePattern* NewPatternObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    return new Pattern(context, std::move(item));
}

IRecipients* NewRecipientsObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    return new Recipients(context, std::move(item));
}
