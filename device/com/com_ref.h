// device/com/com_ref.h: holders of what the object model hands out: ComRef keeps one reference
// to an interface and releases it; BstrText owns one BSTR and frees it. Neither is copied.
#pragma once

#include "device/com/bstr.h"

template<typename T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* p) : m_p(p) {}        // takes over the caller's reference
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~ComRef() { Reset(); }

    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // For an out-parameter: releases what is held, then takes what the call gives.
    T** Out()
    {
        Reset();
        return &m_p;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

class BstrText {
public:
    // A copy of TEXT; null for a null TEXT or when memory runs out.
    explicit BstrText(const OLECHAR* text) : m_text(SysAllocString(text)) {}
    BstrText(const BstrText&) = delete;
    BstrText& operator=(const BstrText&) = delete;
    ~BstrText() { SysFreeString(m_text); }
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};
