// device/outlook/contact.cpp: contacts. The name parts, company, job title, the phone numbers that
// lists show, the first e-mail address and FileAs have the tags that list loaders read; the other
// texts take this module's own tags, in POOM_CONTACT_TEXTS order.
#include "device/outlook/item_base.h"
#include "device/outlook/pim_tags.h"

namespace {

// Presents a contact's data as COM properties over the item's property bag. One name list drives
// both the enum and the accessors: each accessor turns its name into a tag with ContactTag, then
// reads or writes the bag that the object shares through m_item. Putters change memory; the record
// changes when the inherited Save runs.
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
    // The position in the list goes into the high word, so the type in the low word stays that of
    // the base tag: position 20 adds 0x140000. Names with a case above count as positions too, so
    // inserting or reordering names moves the tags of stored texts.
    default: return kTagContactTextBase + (static_cast<CEPROPID>(text) << 16);
    }
}

class Contact : public ItemBase<IContact> {
public:
    Contact(const ItemContext& context, std::shared_ptr<ItemData> item)
        : ItemBase(context, std::move(item))
    {
    }

#define CONTACT_TEXT(Name)                                                                    \
    HRESULT get_##Name(BSTR* v) override { return GetText(m_item->bag, ContactTag(ContactText::Name), v); } \
    HRESULT put_##Name(BSTR v) override { return PutText(m_item->bag, ContactTag(ContactText::Name), v); }
    POOM_CONTACT_TEXTS(CONTACT_TEXT)
#undef CONTACT_TEXT

    HRESULT get_Birthday(DATE* v) override { return GetLocalDate(m_item->bag, kTagBirthday, v); }
    // Reading a missing date gives kNoDate, so a value that was read can be put back unchanged.
    HRESULT put_Birthday(DATE v) override { return PutDateOrNone(kTagBirthday, v); }
    HRESULT get_Anniversary(DATE* v) override { return GetLocalDate(m_item->bag, kTagAnniversary, v); }
    HRESULT put_Anniversary(DATE v) override { return PutDateOrNone(kTagAnniversary, v); }
    HRESULT Delete() override { return DeleteRecord(ItemKind::Contact); }
    HRESULT Copy(IContact** copy) override
    {
        // Tested before the copy is made, since the new object's single reference could not be
        // handed to anyone.
        if (!copy)
            return E_POINTER;
        *copy = NewContactObject(m_context, UnsavedCopy());
        return S_OK;
    }

private:
    const IID& Id() const override { return IID_IContact; }
    // kNoDate removes the date.
    HRESULT PutDateOrNone(CEPROPID tag, DATE v)
    {
        if (v == kNoDate) {
            // The tag stays in storedTags, which is how the next save knows to delete it from the
            // record.
            m_item->bag.Remove(tag);
            return S_OK;
        }
        return PutDate(tag, v);
    }
};

} // namespace

IContact* NewContactObject(const ItemContext& context, std::shared_ptr<ItemData> item)
{
    return new Contact(context, std::move(item));
}
