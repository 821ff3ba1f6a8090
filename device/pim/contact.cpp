// device/pim/contact.cpp: contacts. The name parts, company, job title, the phone numbers that
// lists show, the first e-mail address and FileAs have the tags that list loaders read; the other
// texts take this module's own tags, in POOM_CONTACT_TEXTS order.
#include "device/pim/com_object.h"
#include "device/pim/item_core.h"
#include "device/pim/pim_tags.h"

namespace {

// Implements the contact object as a thin layer over a shared ItemData. One macro list,
// POOM_CONTACT_TEXTS, generates both this enum and the text getters and setters, and ContactTag
// links each name to the tag it is stored under. Setters change only the property bag in memory;
// the database is touched by Save and Delete. An oid of 0 marks a contact without a record, the
// state in which a copy starts and to which Delete returns.
enum class ContactText {
#define CONTACT_ENUM(Name) Name,
    POOM_CONTACT_TEXTS(CONTACT_ENUM)
#undef CONTACT_ENUM
};

CEPROPID ContactTag(ContactText text)
{
    switch (text) {
    case ContactText::FirstName: return kTagFirstName;
    case ContactText::MiddleName: return kTagMiddleName;
    case ContactText::LastName: return kTagLastName;
    case ContactText::Suffix: return kTagSuffix;
    case ContactText::FileAs: return kTagFileAs;
    case ContactText::CompanyName: return kTagCompanyName;
    case ContactText::JobTitle: return kTagJobTitle;
    case ContactText::BusinessTelephoneNumber: return kTagBusinessPhone;
    case ContactText::HomeTelephoneNumber: return kTagHomePhone;
    case ContactText::MobileTelephoneNumber: return kTagMobilePhone;
    case ContactText::PagerNumber: return kTagPager;
    case ContactText::CarTelephoneNumber: return kTagCarPhone;
    case ContactText::BusinessFaxNumber: return kTagBusinessFax;
    case ContactText::Email1Address: return kTagEmail1;
    case ContactText::Categories: return kTagCategoryNames;
    case ContactText::Body: return kTagBody;
    // The position in the list becomes the upper half of the tag: entry 20 adds 0x140000 to the
    // base. Entries with a tag of their own above count too. Moving or inserting a list entry
    // would shift later tags, and texts already stored would be looked up under the wrong ones.
    default: return kTagContactTextBase + (static_cast<CEPROPID>(text) << 16);
    }
}

class Contact : public DispatchObject<IContact>, public ItemObject {
public:
    Contact(const ItemContext& context, std::shared_ptr<ItemData> item) : m_context(context), m_item(std::move(item)) {}
    // Hands out the same ItemData this object works on, not a copy, so changes on either side are
    // seen by both.
    std::shared_ptr<ItemData> Data() const override { return m_item; }

// Makes one getter and setter pair for each list entry, so a new text needs no code here beyond
// its entry, and a case in ContactTag if it has a fixed tag.
#define CONTACT_TEXT(Name)                                                                    \
    HRESULT get_##Name(BSTR* v) override { return GetText(m_item->bag, ContactTag(ContactText::Name), v); } \
    HRESULT put_##Name(BSTR v) override { return PutText(m_item->bag, ContactTag(ContactText::Name), v); }
    POOM_CONTACT_TEXTS(CONTACT_TEXT)
#undef CONTACT_TEXT

    HRESULT get_Birthday(DATE* v) override { return GetLocalDate(m_item->bag, kTagBirthday, v); }
    HRESULT put_Birthday(DATE v) override { return PutDate(kTagBirthday, v); }
    HRESULT get_Anniversary(DATE* v) override { return GetLocalDate(m_item->bag, kTagAnniversary, v); }
    HRESULT put_Anniversary(DATE v) override { return PutDate(kTagAnniversary, v); }
    HRESULT get_BodyInk(CEBLOB* v) override { return GetNote(m_item->bag, v); }
    HRESULT put_BodyInk(CEBLOB* v) override { return PutNote(m_item->bag, v); }
    HRESULT get_Oid(LONG* v) override
    {
        if (!v)
            return E_POINTER;
        *v = static_cast<LONG>(m_item->oid);
        return S_OK;
    }
    HRESULT Save() override { return SaveItem(m_context.Store(), *m_item); }
    HRESULT Delete() override
    {
        // A contact without a record fails before the store is asked.
        if (!m_item->oid || !m_context.Store().Delete(ItemKind::Contact, m_item->oid))
            return E_FAIL;
        // The object outlives its record and keeps its values. With the oid at 0, a second Delete
        // returns E_FAIL.
        m_item->oid = 0;
        m_item->storedTags.clear();
        return S_OK;
    }
    HRESULT Copy(IContact** copy) override
    {
        if (!copy)
            return E_POINTER;
        // Copies the values as they are now, unsaved changes included. Clearing the oid keeps the
        // copy from saving over or deleting the original's record.
        auto item = std::make_shared<ItemData>(*m_item);
        item->oid = 0;
        item->storedTags.clear();
        *copy = NewContactObject(m_context, std::move(item));
        return S_OK;
    }
    HRESULT Display() override { return E_NOTIMPL; }
    HRESULT get_Application(IPOutlookApp** app) override { return GiveOut(m_context.App(), app); }

private:
    const IID& Id() const override { return IID_IContact; }
    HRESULT PutDate(CEPROPID tag, DATE v)
    {
        // Tested before the range check, because kNoDate means that the date is to be removed, not
        // stored.
        if (v == kNoDate) {
            m_item->bag.Remove(tag);
            return S_OK;
        }
        // Only the success of the conversion matters; the converted time is not used. A date
        // outside the range of DATE is refused and the old value stays in the bag.
        SYSTEMTIME check;
        if (!VariantTimeToSystemTime(v, &check))
            return E_INVALIDARG;
        PutLocalDate(m_item->bag, tag, v);
        return S_OK;
    }

    ItemContext m_context;
    std::shared_ptr<ItemData> m_item;
};

} // namespace

// The class is local to this file, so other code makes contacts through this function, for new and
// loaded items alike.
IContact* NewContactObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    return new Contact(context, std::move(item));
}
