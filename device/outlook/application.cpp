// device/outlook/application.cpp: the application object, its folders and item collections, the
// class factory and the module's exports.
// 1. Logon opens the Pocket Outlook databases (made when missing); until then, and after Logoff,
//    every call that needs them fails with E_FAIL.
// 2. Folders and collections hold the store they were made with; an object outlives Logoff
//    safely (its store stays open until its last object goes).
#include <vector>

#include "device/base/device_log.h"
#include "device/com/com_runtime.h"
#include "device/outlook/beam.h"
#include "device/outlook/com_object.h"
#include "device/outlook/item_core.h"
#include "device/outlook/pim_registration.h"

namespace {

// Hands out calendar, task and contact objects over COM, starting from an Application that the
// module's class factory creates. Logon must come first, as it opens the store; GetDefaultFolder,
// CreateItem and GetItemFromOid then pair the application with that store in an ItemContext. A
// folder passes its context on to the collections it makes, and these read and delete records
// directly in the store. Interface item types and folder numbers are turned into an ItemKind, with
// nullopt for values that have none, before the store is asked for anything. The infrared folder
// instead queues item objects and writes them to the device log as text.
std::optional<ItemKind> KindOfItemType(int type)
{
    switch (type) {
    case olAppointmentItem: return ItemKind::Appointment;
    case olTaskItem: return ItemKind::Task;
    case olContactItem: return ItemKind::Contact;
    default: return std::nullopt;
    }
}

// Holds no list of its items: count and positions are asked of the store on each call, so an index
// may mean another item once records have been added or removed.
class ItemCollection : public DispatchObject<IPOutlookItemCollection> {
public:
    ItemCollection(const ItemContext& context, ItemKind kind) : m_context(context), m_kind(kind) {}
    HRESULT Add(IDispatch** item) override
    {
        // NewItem gets only the kind and no store, so the new item is plain data in memory; a
        // record is written when the item is saved.
        if (!item)
            return E_POINTER;
        *item = NewItemObject(m_context, NewItem(m_kind));
        return S_OK;
    }
    HRESULT get_Count(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = m_context.Store().Count(m_kind);
        return S_OK;
    }
    HRESULT Find(BSTR, IDispatch**) override { return E_NOTIMPL; }
    HRESULT FindNext(IDispatch**) override { return E_NOTIMPL; }
    HRESULT Item(int index, IDispatch** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        // The interface counts from 1 and the store from 0, so index 1 asks for position 0. A zero
        // oid means no record there.
        CEOID oid = m_context.Store().OidAt(m_kind, index - 1);
        // A missing record and one that fails to load both leave data null and give the caller the
        // same E_INVALIDARG.
        std::shared_ptr<ItemData> data = oid ? LoadItem(m_context.Store(), m_kind, oid) : nullptr;
        if (!data)
            return E_INVALIDARG;
        *item = NewItemObject(m_context, std::move(data));
        return S_OK;
    }
    HRESULT Remove(int index) override
    {
        CEOID oid = m_context.Store().OidAt(m_kind, index - 1);
        if (!oid)
            return E_INVALIDARG;
        // A position without a record was refused above as E_INVALIDARG; E_FAIL here means the
        // record was found but the store did not delete it.
        return m_context.Store().Delete(m_kind, oid) ? S_OK : E_FAIL;
    }
    HRESULT Restrict(BSTR, IPOutlookItemCollection**) override { return E_NOTIMPL; }
    HRESULT Sort(BSTR, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_IncludeRecurrences(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = m_includeRecurrences;
        return S_OK;
    }
    HRESULT put_IncludeRecurrences(VARIANT_BOOL v) override
    {
        // Stores the two COM truth values only: a caller that passes 1 reads back VARIANT_TRUE,
        // which is -1.
        m_includeRecurrences = v ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IPOutlookItemCollection; }
    ItemContext m_context;
    ItemKind m_kind;
    VARIANT_BOOL m_includeRecurrences = VARIANT_TRUE;
};

class Folder : public DispatchObject<IFolder> {
public:
    Folder(const ItemContext& context, int number) : m_context(context), m_number(number) {}
    // Items queued but not sent still hold the reference taken in AddItemToInfraredFolder, so it
    // is given back here.
    ~Folder() override
    {
        for (IDispatch* item : m_infrared)
            item->Release();
    }
    HRESULT get_Items(IPOutlookItemCollection** items) override
    {
        if (!items)
            return E_POINTER;
        *items = nullptr;
        std::optional<ItemKind> kind = Kind();
        if (!kind)
            return E_NOTIMPL;   // the infrared folder keeps no items of its own
        *items = new ItemCollection(m_context, *kind);
        return S_OK;
    }
    HRESULT get_DefaultItemType(int* type) override
    {
        // Calendar and infrared share the last branch, so the infrared folder reports appointments
        // as its default type.
        if (!type)
            return E_POINTER;
        *type = m_number == olFolderContacts ? olContactItem : m_number == olFolderTasks ? olTaskItem : olAppointmentItem;
        return S_OK;
    }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }
    HRESULT AddItemToInfraredFolder(int olItem, IDispatch* item) override
    {
        if (m_number != olFolderInfrared)
            return E_FAIL;
        // The cast gives null for a null pointer and for an IDispatch that is not an ItemObject.
        // SendToInfrared repeats it without a test and depends on this check.
        auto* object = dynamic_cast<ItemObject*>(item);
        std::optional<ItemKind> kind = KindOfItemType(olItem);
        // The stated type must match the object: a task passed with olContactItem is refused.
        if (!object || !kind || object->Data()->kind != *kind)
            return E_INVALIDARG;
        // The queue outlives this call, so it needs its own reference; the caller may release the
        // item at once.
        item->AddRef();
        m_infrared.push_back(item);
        return S_OK;
    }
    HRESULT SendToInfrared() override
    {
        if (m_number != olFolderInfrared)
            return E_FAIL;
        for (IDispatch* item : m_infrared) {
            // The text is made now and not when the item was queued, so it shows the item as it
            // stands at sending.
            for (const std::string& line : BeamLines(*dynamic_cast<ItemObject*>(item)->Data()))
                WriteDeviceLog("beam", line);
            item->Release();
        }
        // The references were released in the loop; pointers left here would be released again by
        // the destructor or sent a second time.
        m_infrared.clear();
        return S_OK;
    }
    HRESULT ReceiveFromInfrared(IPOutlookItemCollection** items) override
    {
        if (items)
            *items = nullptr;
        return E_NOTIMPL;
    }

private:
    const IID& Id() const override { return IID_IFolder; }
    // Nullopt stands for the infrared folder, as GetDefaultFolder lets no other number without a
    // kind through.
    std::optional<ItemKind> Kind() const
    {
        switch (m_number) {
        case olFolderCalendar: return ItemKind::Appointment;
        case olFolderTasks: return ItemKind::Task;
        case olFolderContacts: return ItemKind::Contact;
        default: return std::nullopt;
        }
    }
    ItemContext m_context;
    int m_number;
    std::vector<IDispatch*> m_infrared;   // queued for the next send, one reference each
};

class Application : public DispatchObject<IPOutlookApp> {
public:
    HRESULT Logon(LONG) override
    {
        // Logons are not counted: a second one keeps the open store, and a single Logoff ends the
        // session however many there were.
        if (m_store)
            return S_OK;
        // When opening fails m_store stays null, so the calls that need it go on failing and Logon
        // can be tried again.
        m_store = PimStore::Open();
        return m_store ? S_OK : E_FAIL;
    }
    HRESULT Logoff() override
    {
        if (!m_store)
            return E_FAIL;
        // Drops the application's share only. A later Logon calls Open afresh, so objects from
        // before and after may hold different PimStore objects.
        m_store.reset();
        return S_OK;
    }
    HRESULT get_Version(BSTR* version) override
    {
        if (!version)
            return E_POINTER;
        *version = SysAllocString(u"3.0");
        return *version ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetDefaultFolder(int number, IFolder** folder) override
    {
        if (!folder)
            return E_POINTER;
        *folder = nullptr;
        if (!m_store)
            return E_FAIL;
        // Checked before the folder is made, because Folder itself accepts whatever number it is
        // given.
        if (number != olFolderCalendar && number != olFolderContacts && number != olFolderTasks &&
            number != olFolderInfrared)
            return E_INVALIDARG;
        *folder = new Folder(ItemContext(this, m_store), number);
        return S_OK;
    }
    HRESULT CreateItem(int type, IDispatch** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        // The type is looked up first but judged last: without a Logon the answer is E_FAIL even
        // for an unknown type.
        std::optional<ItemKind> kind = KindOfItemType(type);
        if (!m_store)
            return E_FAIL;
        if (!kind)
            return E_INVALIDARG;
        *item = NewItemObject(ItemContext(this, m_store), NewItem(*kind));
        return S_OK;
    }
    HRESULT GetItemFromOid(LONG oid, IDispatch** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (!m_store)
            return E_FAIL;
        // An oid does not say which kind of record it names, and LoadItem needs the kind, so the
        // store is asked for it first. An unknown oid and a failed load both end as E_INVALIDARG.
        std::optional<ItemKind> kind = m_store->KindOfRecord(static_cast<CEOID>(oid));
        std::shared_ptr<ItemData> data = kind ? LoadItem(*m_store, *kind, static_cast<CEOID>(oid)) : nullptr;
        if (!data)
            return E_INVALIDARG;
        *item = NewItemObject(ItemContext(this, m_store), std::move(data));
        return S_OK;
    }
    HRESULT get_HomeCity(IDispatch**) override { return E_NOTIMPL; }
    HRESULT put_HomeCity(IDispatch*) override { return E_NOTIMPL; }
    HRESULT get_VisitingCity(IDispatch**) override { return E_NOTIMPL; }
    HRESULT put_VisitingCity(IDispatch*) override { return E_NOTIMPL; }
    HRESULT get_CurrentCityIndex(LONG*) override { return E_NOTIMPL; }
    HRESULT put_CurrentCityIndex(LONG) override { return E_NOTIMPL; }
    HRESULT ReceiveFromInfrared() override { return E_NOTIMPL; }
    HRESULT get_OutlookCompatible(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT GetTimeZoneFromIndex(int, IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetTimeZoneInformationFromIndex(int, TIME_ZONE_INFORMATION*) override { return E_NOTIMPL; }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(static_cast<IPOutlookApp*>(this), app); }
    // The method hides the global function of the same name, so the leading :: is needed; without
    // it the call would recurse without end. The two time conversions below need it for the same
    // reason.
    HRESULT SysFreeString(BSTR text) override
    {
        ::SysFreeString(text);
        return S_OK;
    }
    HRESULT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) override
    {
        // The global function answers with zero or nonzero, which must be turned into an HRESULT:
        // a plain 1 would count as success, and so would 0.
        return ::VariantTimeToSystemTime(date, time) ? S_OK : E_INVALIDARG;
    }
    HRESULT SystemTimeToVariantTime(SYSTEMTIME* time, DATE* date) override
    {
        return ::SystemTimeToVariantTime(time, date) ? S_OK : E_INVALIDARG;
    }

private:
    const IID& Id() const override { return IID_IPOutlookApp; }
    // Null except between a successful Logon and the Logoff; its being set is the test for being
    // logged on.
    std::shared_ptr<PimStore> m_store;
};

// Lives as a static object, so AddRef and Release return fixed numbers and no release can delete
// it.
class ClassFactory : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }    // one factory for the life of the module
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The new object starts with the creator's reference. QueryInterface adds one for the
        // caller if it succeeds, and the Release then drops the first: success leaves the caller
        // as sole owner, and an unsupported riid destroys the object.
        auto* app = new Application;
        HRESULT hr = app->QueryInterface(riid, ppv);
        app->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

ClassFactory s_factory;

} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_Application))
        return CLASS_E_CLASSNOTAVAILABLE;
    // Here riid names an interface of the factory, not of the application; anything but IUnknown
    // and IClassFactory gives E_NOINTERFACE.
    return s_factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT DllRegisterServer()
{
    return WritePimstoreRegistration() ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT DllUnregisterServer()
{
    return RemovePimstoreRegistration() ? S_OK : SELFREG_E_CLASS;
}
