// device/com/com_base.h: the small COM of the device: interfaces as C++ abstract classes (the
// vtable order is the declaration order), the identifiers of the base interfaces, and the
// runtime's flags and results.
// IUnknown rules: QueryInterface gives an added reference or E_NOINTERFACE with *ppv NULL; AddRef
// and Release return the new count; an object ends at its last Release.
#pragma once

#include "device/base/winerror.h"
#include "device/base/wintypes.h"

using LCID = DWORD;
using DISPID = LONG;
using VARIANT_BOOL = SHORT;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type

#ifndef RPC_E_CHANGED_MODE
#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106u))
#endif
#ifndef SELFREG_E_CLASS
#define SELFREG_E_CLASS (static_cast<HRESULT>(0x80040201u))
#endif
#ifndef DISP_E_MEMBERNOTFOUND
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003u))
#endif

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;   // objects end through Release
};
using LPUNKNOWN = IUnknown*;

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};

// Late binding is not offered: the object model's callers use the vtables, so these answer
// E_NOTIMPL. The parameters that would need the automation types are opaque pointers.
class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, void** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPWSTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, void* pDispParams,
                           void* pVarResult, void* pExcepInfo, UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

// The signature of a server module's DllGetClassObject and DllRegisterServer.
using DllGetClassObjectProc = HRESULT (*)(REFCLSID rclsid, REFIID riid, void** ppv);
using DllRegisterServerProc = HRESULT (*)();
