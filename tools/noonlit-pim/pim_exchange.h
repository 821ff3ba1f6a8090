// tools/noonlit-pim/pim_exchange.h: a device's calendar as exchange records and back: appointments
// and tasks through the object model, anniversaries through Pimvale, contacts through the object
// model. Each item's UID is kept in the stand-in's own tag of its record.
#pragma once

#include <string>
#include <vector>

#include "device/outlook/pimstore.h"
#include "tools/calendar-exchange/exchange_model.h"

struct ExchangeCounts {
    int added = 0, updated = 0, unchanged = 0;
};

// Every appointment and task of the device, and every anniversary of Pimvale's list (the Pimvale
// session must run with anniversaries); false with the reason when the store cannot be read.
bool ReadDeviceCalendar(IPOutlookApp* app, ExchangeCalendar& out, std::string& problem);
bool ReadDeviceContacts(IPOutlookApp* app, std::vector<ExchangeContact>& out, std::string& problem);

// Stores the records in one store transaction: an item whose UID the device holds is changed in
// place (or left as it is when it is the same), any other added. False: nothing at all was
// stored, and problem names the item and the reason.
bool StoreCalendar(IPOutlookApp* app, const ExchangeCalendar& calendar, ExchangeCounts& counts,
                   std::string& problem);
bool StoreContacts(IPOutlookApp* app, const std::vector<ExchangeContact>& contacts,
                   ExchangeCounts& counts, std::string& problem);
