// device/outlook/item_core.h: what the item objects of the module share: the item's data, its
// loading and saving, and the property helpers behind the getters and putters.
// 1. ItemData is shared by the item object and the objects it hands out (its pattern, recipients,
//    occurrences); changes reach the record only through SaveItem.
// 2. Every object holds a reference to the application and the store it came from.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "device/outlook/item_records.h"
#include "device/outlook/pimstore.h"
#include "device/outlook/recurrence_codec.h"

struct RecipientData {
    std::u16string name;
    std::u16string address;
};

struct ItemData {
    ItemKind kind = ItemKind::Appointment;
    CEOID oid = 0;
    PropBag bag;
    std::vector<CEPROPID> storedTags;               // the record's tags when last loaded or saved
    std::shared_ptr<RecurrenceData> pattern;        // nullptr: none
    std::vector<std::shared_ptr<RecipientData>> recipients;
};

// The application and the store an object came from; copies hold a reference to the application.
class ItemContext {
public:
    ItemContext(IPOutlookApp* app, std::shared_ptr<PimStore> store);
    ItemContext(const ItemContext& other);
    ItemContext& operator=(const ItemContext&) = delete;
    ~ItemContext();
    IPOutlookApp* App() const { return m_app; }
    PimStore& Store() const { return *m_store; }

private:
    IPOutlookApp* m_app;
    std::shared_ptr<PimStore> m_store;
};

// Loads the record (pattern and recipients decoded); nullptr when it is not there.
std::shared_ptr<ItemData> LoadItem(PimStore& store, ItemKind kind, CEOID oid);
// A new item with the defaults of its kind (not stored until saved).
std::shared_ptr<ItemData> NewItem(ItemKind kind);
// Writes the whole item (derived properties made anew); S_OK or E_FAIL.
HRESULT SaveItem(PimStore& store, ItemData& item);
// Whether the item has a pattern in force.
bool IsRecurring(const ItemData& item);
std::shared_ptr<RecurrenceData> PatternOf(ItemData& item);   // made when missing

// Property helpers: E_POINTER for a NULL out-parameter, E_OUTOFMEMORY when a BSTR cannot be made.
HRESULT GetText(const PropBag& bag, CEPROPID tag, BSTR* out);
HRESULT PutText(PropBag& bag, CEPROPID tag, BSTR value);
HRESULT GetNumber(const PropBag& bag, CEPROPID tag, LONG fallback, LONG* out);
HRESULT GetFlag(const PropBag& bag, CEPROPID tag, VARIANT_BOOL* out);
// Local DATE of a UTC time; kNoDate when missing or in 4501.
HRESULT GetLocalDate(const PropBag& bag, CEPROPID tag, DATE* out);
void PutLocalDate(PropBag& bag, CEPROPID tag, DATE value);
HRESULT GetNote(const PropBag& bag, CEBLOB* out);
// The time of day of a DATE, to the second: [0, 1).
DATE TimeOfDay(DATE date);
HRESULT PutNote(PropBag& bag, const CEBLOB* in);

// The objects of the module (each starts with one reference).
IAppointment* NewAppointmentObject(const ItemContext& context, std::shared_ptr<ItemData> item);
// An occurrence of MASTER on the local day DAY (its exception's data when it has one).
IAppointment* NewOccurrenceObject(const ItemContext& context, std::shared_ptr<ItemData> master, int64_t day);
ITask* NewTaskObject(const ItemContext& context, std::shared_ptr<ItemData> item);
IContact* NewContactObject(const ItemContext& context, std::shared_ptr<ItemData> item);
IDispatch* NewItemObject(const ItemContext& context, std::shared_ptr<ItemData> item);
IRecurrencePattern* NewPatternObject(const ItemContext& context, std::shared_ptr<ItemData> item);
IRecipients* NewRecipientsObject(const ItemContext& context, std::shared_ptr<ItemData> item);

// Every item object can give its data (for beaming).
class ItemObject {
public:
    virtual std::shared_ptr<ItemData> Data() const = 0;

protected:
    ~ItemObject() = default;
};
