// device/com/class_loader.cpp: CoCreateInstance over the registry and the module loader.
#include "device/com/com_runtime.h"

#include <string>

#include "device/reg/registry.h"
#include "device/sys/module.h"

namespace {

// The InprocServer32 default value of the class; empty when there is none.
std::u16string ServerPath(REFCLSID clsid)
{
    WCHAR text[39];
    StringFromGUID2(clsid, text, 39);
    std::u16string keyName = u"CLSID\\" + std::u16string(text) + u"\\InprocServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    WCHAR path[MAX_PATH + 1] = {};
    // The size offered is one unit short of the zeroed buffer, so the last unit stays 0 and ends
    // the path even if the stored value has no terminator.
    DWORD size = sizeof(path) - sizeof(WCHAR);
    DWORD type = 0;
    LONG result = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
    // Closed before the result is examined, so the failure return below does not leak the key.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::u16string(path);
}

} // namespace

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The output is already null at this point, so each early return from here on leaves the
    // caller a null pointer.
    if (!IsComInitialized())
        return CO_E_NOTINITIALIZED;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    std::u16string path = ServerPath(rclsid);
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    HMODULE module = LoadLibraryW(path.c_str());   // kept loaded: objects may live on
    if (!module)
        return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<DllGetClassObjectProc>(GetProcAddress(module, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_ERRORINDLL;
    IClassFactory* factory = nullptr;
    // On success this holds one reference to the factory. It is given back right after
    // CreateInstance, whether or not that worked; the new object has its own reference.
    HRESULT hr = getClassObject(rclsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    if (!factory)
        return E_UNEXPECTED;
    hr = factory->CreateInstance(nullptr, riid, ppv);
    factory->Release();
    // Enforces a null output on failure even if the server wrote something there.
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}
