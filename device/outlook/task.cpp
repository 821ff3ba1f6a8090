// device/outlook/task.cpp: tasks. Importance is stored 1 high / 2 normal / 3 low; a task without a
// start or due date stores 4501-01-01 (local) there.
#include "device/outlook/item_base.h"
#include "device/outlook/pim_tags.h"

namespace {

class Task : public ItemBase<ITask> {
public:
    Task(const ItemContext& context, std::shared_ptr<ItemData> item)
        : ItemBase(context, std::move(item))
    {
    }

    HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) override
    {
        if (!pattern)
            return E_POINTER;
        *pattern = NewPatternObject(m_context, m_item);   // an empty (olRecursOnce) one when not recurring
        return S_OK;
    }
    HRESULT ClearRecurrencePattern() override
    {
        m_item->pattern.reset();
        return S_OK;
    }
    HRESULT SkipRecurrence() override { return E_NOTIMPL; }
    HRESULT get_IsRecurring(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = IsRecurring(*m_item) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Subject(BSTR* v) override { return GetText(m_item->bag, kTagSubject, v); }
    HRESULT put_Subject(BSTR v) override { return PutText(m_item->bag, kTagSubject, v); }
    HRESULT get_Categories(BSTR* v) override { return GetText(m_item->bag, kTagCategoryNames, v); }
    HRESULT put_Categories(BSTR v) override { return PutText(m_item->bag, kTagCategoryNames, v); }
    HRESULT get_StartDate(DATE* v) override { return GetLocalDate(m_item->bag, kTagTaskStart, v); }
    HRESULT put_StartDate(DATE v) override { return PutDate(kTagTaskStart, v); }
    HRESULT get_DueDate(DATE* v) override { return GetLocalDate(m_item->bag, kTagDueDate, v); }
    HRESULT put_DueDate(DATE v) override { return PutDate(kTagDueDate, v); }
    HRESULT get_DateCompleted(DATE* v) override { return GetLocalDate(m_item->bag, kTagDateCompleted, v); }
    HRESULT put_DateCompleted(DATE v) override { return PutDate(kTagDateCompleted, v); }
    HRESULT get_Complete(VARIANT_BOOL* v) override { return GetFlag(m_item->bag, kTagComplete, v); }
    HRESULT put_Complete(VARIANT_BOOL v) override { return PutFlag(kTagComplete, v); }
    HRESULT get_Importance(LONG* v) override
    {
        if (!v)
            return E_POINTER;
        int64_t stored = m_item->bag.Number(kTagImportance, 2);
        *v = stored == 1 ? olImportanceHigh : stored == 3 ? olImportanceLow : olImportanceNormal;
        return S_OK;
    }
    HRESULT put_Importance(LONG v) override
    {
        if (v < olImportanceLow || v > olImportanceHigh)
            return E_INVALIDARG;
        m_item->bag.SetNumber(kTagImportance, v == olImportanceHigh ? 1 : v == olImportanceLow ? 3 : 2);
        return S_OK;
    }
    HRESULT get_Sensitivity(LONG* v) override { return GetNumber(m_item->bag, kTagSensitivity, olNormal, v); }
    HRESULT put_Sensitivity(LONG v) override
    {
        return PutRange(kTagSensitivity, v, olNormal, olConfidential);
    }
    HRESULT get_TeamTask(VARIANT_BOOL* v) override { return GetFlag(m_item->bag, kTagTeamTask, v); }
    HRESULT put_TeamTask(VARIANT_BOOL v) override { return PutFlag(kTagTeamTask, v); }
    HRESULT get_ReminderSet(VARIANT_BOOL* v) override { return GetFlag(m_item->bag, kTagReminderSet, v); }
    HRESULT put_ReminderSet(VARIANT_BOOL v) override { return PutFlag(kTagReminderSet, v); }
    HRESULT get_ReminderTime(DATE* v) override { return GetLocalDate(m_item->bag, kTagReminderTime, v); }
    HRESULT put_ReminderTime(DATE v) override { return PutDate(kTagReminderTime, v); }
    HRESULT get_ReminderOptions(LONG* v) override { return GetNumber(m_item->bag, kTagReminderOptions, 0, v); }
    HRESULT put_ReminderOptions(LONG v) override
    {
        m_item->bag.SetNumber(kTagReminderOptions, v);
        return S_OK;
    }
    HRESULT get_ReminderSoundFile(BSTR* v) override { return GetText(m_item->bag, kTagReminderSound, v); }
    HRESULT put_ReminderSoundFile(BSTR v) override { return PutText(m_item->bag, kTagReminderSound, v); }
    HRESULT get_Body(BSTR* v) override { return GetText(m_item->bag, kTagBody, v); }
    HRESULT put_Body(BSTR v) override { return PutText(m_item->bag, kTagBody, v); }
    HRESULT Delete() override { return DeleteRecord(ItemKind::Task); }
    HRESULT Copy(ITask** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = NewTaskObject(m_context, UnsavedCopy());
        return S_OK;
    }

private:
    const IID& Id() const override { return IID_ITask; }
};

} // namespace

ITask* NewTaskObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    return new Task(context, std::move(item));
}
