// pim/store/outlook_access.cpp: starting and stopping the Pocket Outlook object model.
#include "pim/store/outlook_access.h"

#include "device/com/com_runtime.h"
#include "device/sys/module.h"
#include "pim/store/db_store.h"
#include "pim/store/store_messages.h"

namespace {

using RegisterServerProc = HRESULT (*)();

void ShowOutlookMessage(const WCHAR* text)
{
    ShowStoreMessage(text, u"Outlook", MB_OK | MB_ICONEXCLAMATION);
}

// Nulling the pointer makes a second release do nothing, so the destructor can follow Stop.
template <typename T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

// The interfaces must go before CoUninitialize, which may unload the server that implements them.
// After a completed Stop, m_comStarted is false and COM is not closed a second time.
CkOutlookAccess::~CkOutlookAccess()
{
    ReleaseAll();
    if (m_comStarted)
        CoUninitialize();
}

bool CkOutlookAccess::CreateApp()
{
    void* app = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IPOutlookApp, &app);
    m_app = SUCCEEDED(hr) ? static_cast<IPOutlookApp*>(app) : nullptr;
    return m_app != nullptr;
}

// Needs m_app, so Start calls it only after CreateApp has succeeded. ITEMS is null whenever the
// result is false, provided it was null before.
bool CkOutlookAccess::TakeItems(int folder, IPOutlookItemCollection*& items)
{
    IFolder* taken = nullptr;
    if (FAILED(m_app->GetDefaultFolder(folder, &taken)) || !taken)
        return false;
    const HRESULT hr = taken->get_Items(&items);
    // The collection holds its own reference, so the folder is not needed any longer.
    taken->Release();
    if (FAILED(hr))
        items = nullptr;
    return items != nullptr;
}

// A failure returns at once and keeps what was obtained so far; Stop or the destructor releases
// it. The mask decides which collections are taken: 0x02 takes calendar and tasks, 0x04 only
// contacts.
bool CkOutlookAccess::Start(uint32_t kindMask)
{
    if (FAILED(CoInitializeEx(nullptr, 0)))
        return false;
    // FAILED lets S_FALSE through, the answer when COM was already initialised on this thread.
    // That call too must be balanced by a CoUninitialize, so the flag is set for both.
    m_comStarted = true;

    if (!CreateApp()) {
        // Not registered: let the module register itself, then try once more. The module stays
        // loaded.
        HMODULE module = LoadLibraryW(u"pimstore.dll");
        if (!module) {
            ShowOutlookMessage(u"Outlook data를 초기화 할 수 없습니다(1). OS 지원 여부를 확인하세요");
            return false;
        }
        // DllRegisterServer is the standard entry point by which a COM module enters its classes
        // in the registry, where CoCreateInstance looks them up.
        auto registerServer = reinterpret_cast<RegisterServerProc>(
            GetProcAddress(module, "DllRegisterServer"));
        if (!registerServer) {
            ShowOutlookMessage(u"Outlook data를 초기화 할 수 없습니다(2). OS 지원 여부를 확인하세요");
            return false;
        }
        registerServer();   // its result is not looked at: the second creation tells
        if (!CreateApp()) {
            ShowOutlookMessage(u"Outlook data를 초기화 할 수 없습니다(3). OS 지원 여부를 확인하세요");
            return false;
        }
    }

    if (FAILED(m_app->Logon(0)))
        return false;
    if ((kindMask & kKindAppointments) && !TakeItems(olFolderCalendar, m_calendar))
        return false;
    if ((kindMask & (kKindTasks | kKindAppointments)) && !TakeItems(olFolderTasks, m_tasks))
        return false;
    if ((kindMask & kKindContacts) && !TakeItems(olFolderContacts, m_contacts))
        return false;
    return true;
}

void CkOutlookAccess::ReleaseAll()
{
    Release(m_calendar);
    Release(m_tasks);
    Release(m_contacts);
    Release(m_app);
}

// Goes in reverse order of Start: collections, logoff, application, then COM. When Logoff fails,
// the application and COM are kept, so Stop can be called again or the destructor can finish the
// work.
bool CkOutlookAccess::Stop()
{
    Release(m_calendar);
    Release(m_tasks);
    Release(m_contacts);
    if (m_app) {
        if (FAILED(m_app->Logoff()))
            return false;
        Release(m_app);
    }
    if (m_comStarted) {
        CoUninitialize();
        m_comStarted = false;
    }
    return true;
}

// The caller owns the returned pattern and must release it. Null means that there is no
// application object, no such item, an item of neither kind, or a failed pattern request.
IRecurrencePattern* CkOutlookAccess::GetRecurPattern(uint32_t oid)
{
    if (!m_app)
        return nullptr;
    IDispatch* item = nullptr;
    if (FAILED(m_app->GetItemFromOid(LONG(oid), &item)) || !item)
        return nullptr;
    IRecurrencePattern* pattern = nullptr;
    IAppointment* appointment = nullptr;
    ITask* task = nullptr;
    // The oid does not tell the item's kind, so the item is asked for the appointment interface
    // first and for the task interface only if that fails.
    if (SUCCEEDED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&appointment))) &&
        appointment) {
        if (FAILED(appointment->GetRecurrencePattern(&pattern)))
            pattern = nullptr;
        appointment->Release();
    } else if (SUCCEEDED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(&task))) &&
               task) {
        if (FAILED(task->GetRecurrencePattern(&pattern)))
            pattern = nullptr;
        task->Release();
    }
    item->Release();
    return pattern;
}

bool CkOutlookAccess::FreeString(BSTR text)
{
    // The string goes back through the application object, so this must happen before Stop;
    // afterwards m_app is null and the result is false.
    return m_app && SUCCEEDED(m_app->SysFreeString(text));
}

// TIME is to be used only when the result is true; without an application object it is left
// untouched.
bool CkOutlookAccess::ToSystemTime(DATE date, SYSTEMTIME& time)
{
    return m_app && SUCCEEDED(m_app->VariantTimeToSystemTime(date, &time));
}
