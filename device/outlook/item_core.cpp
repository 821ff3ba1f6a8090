// device/outlook/item_core.cpp: loading, saving and the property helpers of items.
#include "device/outlook/item_core.h"

#include <cmath>
#include <cstring>

#include "device/db/local_memory.h"
#include "device/outlook/pim_tags.h"
#include "device/sys/device_clock.h"

namespace {

// Moves items between the store and memory and holds the property helpers behind their getters and
// putters. LoadItem fills the bag and decodes the pattern and recipients out of it; SaveItem does
// the reverse, encoding them back into the bag before the store writes it. The tag list in
// storedTags links the two: it tells the store which properties the record still has and the bag
// has lost. The getters and putters work on the bag alone.
constexpr CEPROPID RecurringTag(ItemKind kind)
{
    return kind == ItemKind::Task ? kTagTaskRecurring : kTagRecurring;
}

// Writes name and address in turn as UTF-16, low byte first, each closed by two zero bytes. Name
// "Al" with address "a" takes 6 + 4 = 10 bytes. The order and the terminators are all that
// DecodeRecipients has to find the pairs again.
std::vector<BYTE> EncodeRecipients(const std::vector<std::shared_ptr<RecipientData>>& recipients)
{
    std::vector<BYTE> out;
    auto put = [&](const std::u16string& text) {
        for (char16_t c : text) {
            out.push_back(static_cast<BYTE>(c & 0xFF));
            out.push_back(static_cast<BYTE>(c >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    };
    for (const auto& r : recipients) {
        put(r->name);
        put(r->address);
    }
    return out;
}

std::vector<std::shared_ptr<RecipientData>> DecodeRecipients(const std::vector<BYTE>& bytes)
{
    // The terminator of the last text opens one more, empty text, so two recipients give five
    // texts and the pairing loop below leaves the fifth out. No bytes at all give one text and no
    // recipient.
    std::vector<std::u16string> texts(1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c)
            texts.back().push_back(c);
        else
            texts.emplace_back();
    }
    std::vector<std::shared_ptr<RecipientData>> out;
    for (size_t i = 0; i + 1 < texts.size(); i += 2)   // a cut-off last pair is dropped
        out.push_back(std::make_shared<RecipientData>(RecipientData{texts[i], texts[i + 1]}));
    return out;
}

// Category names separated by commas or semicolons, blanks around them dropped.
std::vector<std::u16string> SplitCategories(const std::u16string& text)
{
    std::vector<std::u16string> names;
    std::u16string current;
    // Trims spaces and drops a name that is blank, so "Work, ;Home " gives "Work" and "Home".
    auto flush = [&] {
        size_t b = current.find_first_not_of(u' ');
        size_t e = current.find_last_not_of(u' ');
        if (b != std::u16string::npos)
            names.push_back(current.substr(b, e - b + 1));
        current.clear();
    };
    for (char16_t c : text) {
        if (c == u',' || c == u';')
            flush();
        else
            current.push_back(c);
    }
    // The last name has no separator after it to flush it.
    flush();
    return names;
}

} // namespace

ItemContext::ItemContext(IPOutlookApp* app, std::shared_ptr<PimStore> store) : m_app(app), m_store(std::move(store))
{
    // The pointer is raw, so each context takes its own reference here and gives it back in the
    // destructor. The application must not be null.
    m_app->AddRef();
}

// A memberwise copy would take no reference, and the destructors would then release the
// application once too often.
ItemContext::ItemContext(const ItemContext& other) : m_app(other.m_app), m_store(other.m_store)
{
    m_app->AddRef();
}

ItemContext::~ItemContext()
{
    m_app->Release();
}

std::shared_ptr<ItemData> LoadItem(PimStore& store, ItemKind kind, CEOID oid)
{
    auto item = std::make_shared<ItemData>();
    item->kind = kind;
    item->oid = oid;
    if (!store.Load(kind, oid, item->bag))
        return nullptr;
    // Remembers what the record holds, so that a property later removed from the bag can be
    // deleted from the record on saving.
    for (const auto& [tag, value] : item->bag.Values())
        item->storedTags.push_back(tag);
    if (item->bag.Has(kTagPattern)) {
        std::vector<BYTE> bytes = item->bag.Bytes(kTagPattern);
        // Bytes that do not decode leave the pattern null, and the item then counts as not
        // recurring.
        if (std::optional<RecurrenceData> pattern = DecodeRecurrence(bytes))
            item->pattern = std::make_shared<RecurrenceData>(std::move(*pattern));
    }
    if (kind == ItemKind::Appointment)
        item->recipients = DecodeRecipients(item->bag.Bytes(kTagRecipients));
    return item;
}

std::shared_ptr<ItemData> NewItem(ItemKind kind)
{
    auto item = std::make_shared<ItemData>();
    item->kind = kind;
    PropBag& bag = item->bag;
    bag.SetText(kTagSubject, u"");
    switch (kind) {
    case ItemKind::Appointment: {
        // The next whole hour of the device's clock, for an hour.
        int64_t hour = 36000000000ll;
        // Dividing drops the part hour before one is added: 10:20 gives 11:00, and exactly 10:00
        // gives 11:00 too.
        bag.SetNumber(kTagStart, (DeviceNowTicks() / hour + 1) * hour);
        bag.SetNumber(kTagDuration, 60);
        bag.SetNumber(kTagAllDay, 0);
        bag.SetNumber(kTagBusyStatus, olBusy);
        break;
    }
    case ItemKind::Task:
        // A task without dates stores kNoDate as an ordinary time instead of leaving the property
        // out; GetLocalDate turns it back into kNoDate.
        PutLocalDate(bag, kTagTaskStart, kNoDate);
        PutLocalDate(bag, kTagDueDate, kNoDate);
        bag.SetNumber(kTagImportance, 2);
        bag.SetNumber(kTagComplete, 0);
        break;
    case ItemKind::Contact:
        // Undoes the empty subject set above for all kinds; a contact starts with an empty FileAs
        // instead.
        bag.Remove(kTagSubject);
        bag.SetText(kTagFileAs, u"");
        break;
    }
    return item;
}

// A pattern object alone is not enough: PatternOf makes one on demand, and one of type
// olRecursOnce means no recurrence.
bool IsRecurring(const ItemData& item)
{
    return item.pattern && item.pattern->type != olRecursOnce;
}

// The returned data is shared with the item, so changes made through it are what SaveItem later
// encodes. A new pattern starts on the day of the item's own start, 38000.75 giving 38000, or
// today when the item has no start date.
std::shared_ptr<RecurrenceData> PatternOf(ItemData& item)
{
    if (!item.pattern) {
        item.pattern = std::make_shared<RecurrenceData>();
        CEPROPID startTag = item.kind == ItemKind::Task ? kTagTaskStart : kTagStart;
        DATE start = kNoDate;
        GetLocalDate(item.bag, startTag, &start);
        item.pattern->patternStart = start == kNoDate ? std::floor(LocalDateFromUtcTicks(DeviceNowTicks()))
                                                      : std::floor(start);
    }
    return item.pattern;
}

// Brings the derived properties in the bag up to date first, then writes. A failure leaves oid and
// storedTags as they were, so the save can be tried again, but the bag keeps its derived changes
// and categories already added stay in their database.
HRESULT SaveItem(PimStore& store, ItemData& item)
{
    PropBag& bag = item.bag;
    if (item.kind != ItemKind::Contact) {
        bag.SetNumber(kTagPrivate, bag.Number(kTagSensitivity) == olPrivate ? 1 : 0);
        CEPROPID recurring = RecurringTag(item.kind);
        if (IsRecurring(item)) {
            RecurrenceData& pattern = *item.pattern;
            // A count of occurrences takes precedence over "no end": the end date is worked out
            // from the last occurrence. When that day cannot be found, the earlier patternEnd
            // stays.
            if (pattern.occurrences >= 1) {
                pattern.noEnd = false;
                if (std::optional<int64_t> last = NthOccurrenceDay(pattern, pattern.occurrences))
                    pattern.patternEnd = static_cast<DATE>(*last);
            }
            bag.SetNumber(recurring, 1);
            bag.SetBytes(kTagPattern, EncodeRecurrence(pattern));
        } else {
            // Removing the tags from the bag also deletes them from an existing record, through
            // storedTags.
            bag.Remove(recurring);
            bag.Remove(kTagPattern);
        }
    }
    if (item.kind == ItemKind::Appointment) {
        if (item.recipients.empty())
            bag.Remove(kTagRecipients);
        else
            bag.SetBytes(kTagRecipients, EncodeRecipients(item.recipients));
    }
    std::vector<BYTE> set;
    for (const std::u16string& name : SplitCategories(bag.Text(kTagCategoryNames))) {
        int bit = store.CategoryBit(name);
        // Gives up before the item's record is touched, so no record is written with part of its
        // categories.
        if (bit < 0)
            return E_FAIL;
        size_t word = static_cast<size_t>(bit) / 32;
        // The set grows in whole 32-bit words, low byte first. Bit 37 falls in word 1, so the set
        // becomes 8 bytes long and byte 4 gets 0x20.
        if (set.size() < 4 * (word + 1))
            set.resize(4 * (word + 1));
        set[4 * word + (bit % 32) / 8] |= static_cast<BYTE>(1u << (bit % 8));
    }
    if (set.empty())
        bag.Remove(kTagCategorySet);
    else
        bag.SetBytes(kTagCategorySet, set);

    CEOID oid = store.Save(item.kind, item.oid, bag, item.storedTags);
    if (!oid)
        return E_FAIL;
    // A first save gets its record id here; with it set, the next save updates that record instead
    // of adding another.
    item.oid = oid;
    item.storedTags.clear();
    for (const auto& [tag, value] : bag.Values())
        item.storedTags.push_back(tag);
    return S_OK;
}

// A missing property reads as an empty string, not as a null one. The caller owns the returned
// BSTR.
HRESULT GetText(const PropBag& bag, CEPROPID tag, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocString(bag.Text(tag).c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT PutText(PropBag& bag, CEPROPID tag, BSTR value)
{
    std::u16string text = value ? std::u16string(value) : std::u16string();
    // The limit is in bytes and includes the terminator: 4 characters count as 10 bytes. A null
    // value was taken as empty text above.
    if ((text.size() + 1) * 2 > CEDB_MAXPROPDATASIZE)
        return E_INVALIDARG;
    bag.SetText(tag, std::move(text));
    return S_OK;
}

HRESULT GetNumber(const PropBag& bag, CEPROPID tag, LONG fallback, LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<LONG>(bag.Number(tag, fallback));
    return S_OK;
}

HRESULT GetFlag(const PropBag& bag, CEPROPID tag, VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = bag.Number(tag) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT GetLocalDate(const PropBag& bag, CEPROPID tag, DATE* out)
{
    if (!out)
        return E_POINTER;
    *out = kNoDate;
    // A missing date is not an error: the caller gets S_OK with kNoDate.
    if (!bag.Has(tag))
        return S_OK;
    // Since kNoDate may itself be stored as a time, a result within 366 days from it is read as no
    // date.
    DATE local = LocalDateFromUtcTicks(bag.Number(tag));
    *out = local >= kNoDate && local < kNoDate + 366 ? kNoDate : local;
    return S_OK;
}

// Converts with the device's present time zone and checks no range; ItemBase::PutDate does that
// before calling.
void PutLocalDate(PropBag& bag, CEPROPID tag, DATE value)
{
    bag.SetNumber(tag, UtcTicksFromLocalDate(value));
}

HRESULT GetNote(const PropBag& bag, CEBLOB* out)
{
    if (!out)
        return E_POINTER;
    std::vector<BYTE> bytes = bag.Bytes(kTagNote);
    out->dwCount = static_cast<DWORD>(bytes.size());
    out->lpb = nullptr;
    if (bytes.empty())
        return S_OK;
    // The caller gets a buffer of its own and frees it with LocalFree.
    out->lpb = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, bytes.size()));
    if (!out->lpb) {
        // Keeps the count from promising bytes behind a null pointer.
        out->dwCount = 0;
        return E_OUTOFMEMORY;
    }
    std::memcpy(out->lpb, bytes.data(), bytes.size());
    return S_OK;
}

HRESULT PutNote(PropBag& bag, const CEBLOB* in)
{
    // An empty note is stored as no property at all, which GetNote reads back as zero bytes.
    if (!in || in->dwCount == 0) {
        bag.Remove(kTagNote);
        return S_OK;
    }
    if (!in->lpb || in->dwCount > CEDB_MAXPROPDATASIZE)
        return E_INVALIDARG;
    bag.SetBytes(kTagNote, std::vector<BYTE>(in->lpb, in->lpb + in->dwCount));
    return S_OK;
}

DATE TimeOfDay(DATE date)
{
    // The fraction of a negative DATE still counts forward from midnight, hence the absolute
    // value: -1.25 is 06:00 and gives 0.25.
    double seconds = std::round(std::fabs(date - std::trunc(date)) * 86400.0);
    // Rounding can reach a full day, as 0.999999 does, and is turned to 0 to keep the result below
    // 1.
    return seconds >= 86400 ? 0 : seconds / 86400.0;
}

// The item must not be null, so the result of LoadItem has to be tested first. The new object's
// one reference goes to the caller.
IDispatch* NewItemObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    switch (item->kind) {
    case ItemKind::Appointment: return NewAppointmentObject(context, std::move(item));
    case ItemKind::Task: return NewTaskObject(context, std::move(item));
    case ItemKind::Contact: return NewContactObject(context, std::move(item));
    }
    return nullptr;
}
