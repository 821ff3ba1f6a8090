// device/outlook/com_object.h: the reference counting, QueryInterface and (absent) late binding that
// every object of the module shares. An object starts with one reference, its creator's.
#pragma once

#include <atomic>

#include "device/com/com_base.h"

template<typename Interface>
class DispatchObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Id()) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPWSTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, void*, void*, void*, UINT*) override { return E_NOTIMPL; }

protected:
    DispatchObject() = default;
    virtual ~DispatchObject() = default;
    virtual const IID& Id() const = 0;

private:
    std::atomic<ULONG> m_refs{1};
};

// Hands out an added reference (or fails for a NULL out-parameter).
template<typename T, typename I>
HRESULT GiveOut(T* object, I** out)
{
    if (!out)
        return E_POINTER;
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}
