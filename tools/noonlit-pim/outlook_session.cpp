// tools/noonlit-pim/outlook_session.cpp: the object model's application for noonlit-pim.
#include "tools/noonlit-pim/outlook_session.h"

#include "device/base/last_error.h"
#include "device/com/com_runtime.h"
#include "device/outlook/pim_registration.h"
#include "device/sys/module.h"

// Owns COM and the application object for as long as the session lives. Start initialises COM,
// creates the object, registers the device's module and tries again when that fails, and then logs
// on. The destructor goes the other way, since the application has to be released before COM is
// closed. It tests m_app and m_com first, so it also copes with a Start that stopped halfway.
Session::~Session()
{
    if (m_app) {
        m_app->Logoff();
        m_app->Release();
    }
    if (m_com)
        CoUninitialize();
}

bool Session::Start(std::ostream& err)
{
    m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (!m_com)
        return false;
    if (FAILED(Create())) {
        HMODULE module = LoadLibraryW(u"pimstore.dll");
        auto registerServer =
            module ? reinterpret_cast<DllRegisterServerProc>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
        if (!registerServer) {
            err << "noonlit-pim: the device has no \\Windows\\pimstore.dll (noonlit-pim install)\n";
            return false;
        }
        // Its result is not looked at; the second Create shows whether the registration helped.
        registerServer();
        if (FAILED(Create())) {
            err << "noonlit-pim: the Outlook object cannot be made (is the store busy?)\n";
            return false;
        }
    }
    if (FAILED(m_app->Logon(0))) {
        err << (GetLastError() == ERROR_SHARING_VIOLATION
                    ? "noonlit-pim: 다른 프로그램이 장치 저장소를 쓰고 있습니다 (잠시 뒤에 다시 하십시오)\n"
                    : "noonlit-pim: the Outlook databases cannot be opened\n");
        return false;
    }
    return true;
}

HRESULT Session::Create()
{
    return CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                            reinterpret_cast<void**>(&m_app));
}
