// device/outlook/item_records.h: the object model's items as records of the Pocket Outlook databases.
// 1. One PimStore per logged-on application: it opens (creating when missing) the four
//    databases at Logon and closes them at Logoff. Its handles ask for no change reports; every
//    write is a database write, so the windows that asked for reports hear of it.
// 2. An item is a PropBag: the record's properties by tag, loaded whole and written whole
//    (properties dropped from the bag are deleted from the record).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/com/variant_time.h"
#include "device/db/object_store.h"

enum class ItemKind { Appointment, Task, Contact };

struct PropValue {
    int64_t number = 0;            // integers; FILETIME ticks
    std::u16string text;           // LPWSTR
    std::vector<BYTE> bytes;       // BLOB
};

class PropBag {
public:
    bool Has(CEPROPID tag) const { return m_values.count(tag) != 0; }
    int64_t Number(CEPROPID tag, int64_t fallback = 0) const;
    std::u16string Text(CEPROPID tag) const;
    std::vector<BYTE> Bytes(CEPROPID tag) const;
    void SetNumber(CEPROPID tag, int64_t value) { m_values[tag].number = value; }
    void SetText(CEPROPID tag, std::u16string value) { m_values[tag].text = std::move(value); }
    void SetBytes(CEPROPID tag, std::vector<BYTE> value) { m_values[tag].bytes = std::move(value); }
    void Remove(CEPROPID tag) { m_values.erase(tag); }
    const std::map<CEPROPID, PropValue>& Values() const { return m_values; }

private:
    std::map<CEPROPID, PropValue> m_values;
};

// Local OLE dates and UTC file times, through the device's time zone (daylight saving included).
int64_t UtcTicksFromLocalDate(DATE local);
DATE LocalDateFromUtcTicks(int64_t utc);

class PimStore {
public:
    // nullptr when a database cannot be opened or made.
    static std::shared_ptr<PimStore> Open();
    ~PimStore();

    std::optional<ItemKind> KindOfRecord(CEOID oid);
    [[nodiscard]] bool Load(ItemKind kind, CEOID oid, PropBag& bag);
    // The record's oid (a new one when oid is 0); 0 when the write failed.
    CEOID Save(ItemKind kind, CEOID oid, const PropBag& bag, const std::vector<CEPROPID>& removed);
    [[nodiscard]] bool Delete(ItemKind kind, CEOID oid);
    int Count(ItemKind kind);
    CEOID OidAt(ItemKind kind, int index);   // 0-based, in the database's order; 0: none

    // Category bit of NAME, made (with the next free bit, active) when the name is new; -1 when
    // the store fails.
    int CategoryBit(const std::u16string& name);

private:
    PimStore() = default;
    HANDLE Handle(ItemKind kind) const;

    HANDLE m_appointments = INVALID_HANDLE_VALUE;
    HANDLE m_tasks = INVALID_HANDLE_VALUE;
    HANDLE m_contacts = INVALID_HANDLE_VALUE;
    HANDLE m_categories = INVALID_HANDLE_VALUE;
    CEOID m_appointmentsOid = 0, m_tasksOid = 0, m_contactsOid = 0;
};

// Opens the Pocket Outlook database of that name in the sort order SORT, creating it with its
// sort orders when missing.
HANDLE OpenOrCreateDatabase(const char16_t* name, CEPROPID sort, CEOID& oid);
