// pim/store/tests/apt_detail_test_support.h: the library started on a device with the object model
// (clock 15 May 2004), appointments made and read back through the object model, and the detail
// record's texts.
#pragma once

#include <string>

#include "device/db/local_memory.h"
#include "pim/store/apt_detail_support.h"
#include "pim/views/tests/view_test_support.h"
#include "pimvale/apt_detail.h"

namespace detailtest {

using pimtest::Date;
using pimtest::Ref;

inline std::u16string Str(const WCHAR* text)
{
    return text;
}

using devtest::Local;

inline bool SameMinute(const SYSTEMTIME& t, int y, int m, int d, int h, int mi)
{
    return t.wYear == y && t.wMonth == m && t.wDay == d && t.wHour == h && t.wMinute == mi;
}

// A record on the heap (it carries a pointer array), cleaned.
struct Detail {
    _stAptNodeDetail d;
    Detail() { PVL_CleanAptDetail(&d); }
    Detail(const Detail&) = delete;
    ~Detail() { PVL_ReleaseAptDetail(&d); }
    _stAptNodeDetail* operator->() { return &d; }
    _stAptNodeDetail* get() { return &d; }
};

inline void SetText(WCHAR (&field)[64], const char16_t* text)
{
    std::u16string(text).copy(field, 63);
    field[std::u16string(text).size() < 63 ? std::u16string(text).size() : 63] = 0;
}

inline void AddRecipient(_stAptNodeDetail& d, const char16_t* name, const char16_t* address)
{
    auto* r = new _stAptRecipient{};
    SetText(r->szName, name);
    SetText(r->szAddress, address);
    d.arRecipients.Add(r);
}

inline void SetNote(_stAptNodeDetail& d, std::initializer_list<BYTE> bytes)
{
    if (d.stNote.lpb)
        LocalFree(d.stNote.lpb);
    d.stNote.lpb = static_cast<LPBYTE>(LocalAlloc(0, bytes.size()));
    std::copy(bytes.begin(), bytes.end(), d.stNote.lpb);
    d.stNote.dwCount = DWORD(bytes.size());
}

class DetailTest : public viewtest::AptViewTest {
protected:
    // The appointment OID as the object model holds it.
    Ref<IAppointment> Item(LONG oid)
    {
        Ref<IAppointment> apt;
        Ref<IDispatch> item;
        if (SUCCEEDED(LibraryOutlook()->App()->GetItemFromOid(oid, item.Out())) && item.Get())
            item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(apt.Out()));
        return apt;
    }
    Ref<IRecurrencePattern> Pattern(LONG oid)
    {
        Ref<IRecurrencePattern> pattern;
        Item(oid)->GetRecurrencePattern(pattern.Out());
        return pattern;
    }
    std::u16string Subject(LONG oid)
    {
        BSTR text = nullptr;
        Item(oid)->get_Subject(&text);
        return pimtest::Wide(text);
    }
    // Subjects of the view's day list.
    std::vector<std::u16string> Day(int year, int month, int day)
    {
        std::vector<std::u16string> out;
        CkPtrList& list = PVL_APT_GetDaysListDay(year, month, day);
        for (void* pos = list.GetHeadPosition(); pos;)
            out.emplace_back(static_cast<const _stAptNode*>(list.GetNext(pos))->szSubject);
        return out;
    }
    // The view's node of OID on a day, or null.
    const _stAptNode* NodeOn(int year, int month, int day, uint32_t oid)
    {
        CkPtrList& list = PVL_APT_GetDaysListDay(year, month, day);
        for (void* pos = list.GetHeadPosition(); pos;) {
            auto* node = static_cast<const _stAptNode*>(list.GetNext(pos));
            if (node->dwOid == oid)
                return node;
        }
        return nullptr;
    }
    // Removes the view-reset notices (0x5F5) waiting for the host; their count.
    int Resets()
    {
        MSG msg;
        int count = 0;
        while (PeekMessageW(&msg, m_host, 0x5F5, 0x5F5, PM_REMOVE))
            ++count;
        return count;
    }
};

} // namespace detailtest
