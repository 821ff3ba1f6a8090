// tools/noonlit-pim/outlook_session.h: the object model's application, made as a client makes it:
// registered, or repaired by the module's own registration entry, and logged on.
#pragma once

#include <ostream>

#include "device/outlook/pimstore.h"

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();
    // False with the reason on ERR when the object model cannot be made or logged on.
    bool Start(std::ostream& err);
    IPOutlookApp* App() const { return m_app; }

private:
    HRESULT Create();
    IPOutlookApp* m_app = nullptr;
    bool m_com = false;
};
