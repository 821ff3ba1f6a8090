// device/outlook/item_base.h: what the appointment, task and contact objects share: their context and
// data, the ink note, the object id, deleting the record, unsaved copies, the application, and
// the checked putters behind their properties.
#pragma once

#include <memory>

#include "device/outlook/com_object.h"
#include "device/outlook/item_core.h"

template<typename Interface>
class ItemBase : public DispatchObject<Interface>, public ItemObject, public IItemTags {
public:
    std::shared_ptr<ItemData> Data() const override { return m_item; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv && riid == IID_IItemTags) {
            *ppv = static_cast<IItemTags*>(this);
            AddRef();
            return S_OK;
        }
        return DispatchObject<Interface>::QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return DispatchObject<Interface>::AddRef(); }
    ULONG Release() override { return DispatchObject<Interface>::Release(); }
    HRESULT GetTagText(CEPROPID tag, BSTR* v) override
    {
        if (!IsOwnTextTag(tag))
            return E_INVALIDARG;
        if (v && !m_item->bag.Has(tag)) {
            *v = nullptr;
            return S_FALSE;
        }
        return GetText(m_item->bag, tag, v);
    }
    HRESULT PutTagText(CEPROPID tag, BSTR v) override
    {
        return IsOwnTextTag(tag) ? PutText(m_item->bag, tag, v) : E_INVALIDARG;
    }

    HRESULT get_BodyInk(CEBLOB* v) override { return GetNote(m_item->bag, v); }
    HRESULT put_BodyInk(CEBLOB* v) override { return PutNote(m_item->bag, v); }
    HRESULT get_Oid(LONG* v) override { return GiveOid(m_item->oid, v); }
    HRESULT Save() override { return SaveItem(m_context.Store(), *m_item); }
    HRESULT Display() override { return E_NOTIMPL; }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

protected:
    static bool IsOwnTextTag(CEPROPID tag) { return tag >= 0x7F70001F && tag <= 0x7F7F001F && (tag & 0xFFFF) == 0x001F; }

    ItemBase(const ItemContext& context, std::shared_ptr<ItemData> item)
        : m_context(context), m_item(std::move(item))
    {
    }

    static HRESULT GiveOid(CEOID oid, LONG* v)
    {
        if (!v)
            return E_POINTER;
        *v = static_cast<LONG>(oid);
        return S_OK;
    }
    // Deletes the item's record, after which the item is unsaved; E_FAIL when it has no record or
    // the delete fails.
    HRESULT DeleteRecord(ItemKind kind)
    {
        if (!m_item->oid || !m_context.Store().Delete(kind, m_item->oid))
            return E_FAIL;
        m_item->oid = 0;
        m_item->storedTags.clear();
        return S_OK;
    }
    // The item's data as a new, unsaved item with a pattern of its own.
    std::shared_ptr<ItemData> UnsavedCopy() const
    {
        auto item = std::make_shared<ItemData>(*m_item);
        item->oid = 0;
        item->storedTags.clear();
        if (m_item->pattern)
            item->pattern = std::make_shared<RecurrenceData>(*m_item->pattern);
        return item;
    }
    HRESULT PutFlag(CEPROPID tag, VARIANT_BOOL v)
    {
        m_item->bag.SetNumber(tag, v ? 1 : 0);
        return S_OK;
    }
    // E_INVALIDARG for a value outside [low, high].
    HRESULT PutRange(CEPROPID tag, LONG v, LONG low, LONG high)
    {
        if (v < low || v > high)
            return E_INVALIDARG;
        m_item->bag.SetNumber(tag, v);
        return S_OK;
    }
    // A local date stored as UTC; E_INVALIDARG for a DATE outside the calendar.
    HRESULT PutDate(CEPROPID tag, DATE v)
    {
        SYSTEMTIME check;
        if (!VariantTimeToSystemTime(v, &check))
            return E_INVALIDARG;
        PutLocalDate(m_item->bag, tag, v);
        return S_OK;
    }

    ItemContext m_context;
    std::shared_ptr<ItemData> m_item;
};
