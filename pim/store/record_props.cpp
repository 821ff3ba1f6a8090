// pim/store/record_props.cpp: reading a record's properties and turning them into node fields.
#include "pim/store/record_props.h"

#include "device/db/local_memory.h"
#include "pim/store/store_messages.h"

RecordProps::~RecordProps()
{
    Release();
}

// Text and Blob return pointers into this buffer, so they die here and at the next Read. The
// buffer was allocated by the database call on the local heap, hence LocalFree.
void RecordProps::Release()
{
    if (m_buffer)
        LocalFree(reinterpret_cast<HLOCAL>(m_buffer));
    m_buffer = nullptr;
    m_props = nullptr;
    m_count = 0;
}

CEOID RecordProps::Read(HANDLE db, std::initializer_list<CEPROPID> tags)
{
    // Dropping the previous record first lets one object serve many reads, and a rejected or
    // failed read leaves it empty.
    Release();
    // m_tags has room for 16 tags.
    if (tags.size() > 16)
        return 0;
    WORD count = 0;
    for (CEPROPID tag : tags)
        m_tags[count++] = tag;
    // With CEDB_ALLOWREALLOC a null buffer of size 0 makes the call allocate what it needs.
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    WORD read = count;
    const CEOID oid = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &read, m_tags, &buffer, &size,
                                          nullptr);
    // Stored before the result is looked at, so that a buffer left by a failed read is freed too.
    m_buffer = buffer;
    if (!oid) {
        Release();
        return 0;
    }
    // Find pairs m_tags[i] with m_props[i], so the properties are taken only when as many came
    // back as were asked for. The oid is returned either way.
    if (buffer && read == count) {
        m_props = reinterpret_cast<const CEPROPVAL*>(buffer);
        m_count = count;
    }
    return oid;
}

const CEPROPVAL* RecordProps::Find(CEPROPID tag) const
{
    for (WORD i = 0; i < m_count; ++i) {
        if (m_tags[i] != tag)
            continue;
        const CEPROPVAL& value = m_props[i];
        if (value.propid != tag || (value.wFlags & (CEDB_PROPNOTFOUND | CEDB_PROPDELETE)))
            return nullptr;
        return &value;
    }
    return nullptr;
}

int32_t RecordProps::Int(CEPROPID tag, int32_t fallback) const
{
    const CEPROPVAL* value = Find(tag);
    if (!value)
        return fallback;
    // The type in the tag picks the union member to read. A CEVT_UI4 above 0x7FFFFFFF comes out
    // negative.
    switch (TypeFromPropID(tag)) {
    case CEVT_I2: return value->val.iVal;
    case CEVT_UI2: return value->val.uiVal;
    case CEVT_I4: return value->val.lVal;
    case CEVT_UI4: return int32_t(value->val.ulVal);
    }
    return fallback;
}

bool RecordProps::IsOne(CEPROPID tag) const
{
    return Has(tag) && Int(tag) == 1;
}

const WCHAR* RecordProps::Text(CEPROPID tag) const
{
    if (TypeFromPropID(tag) != CEVT_LPWSTR)
        return nullptr;
    const CEPROPVAL* value = Find(tag);
    return value ? value->val.lpwstr : nullptr;
}

bool RecordProps::Ticks(CEPROPID tag, int64_t& ticks) const
{
    if (TypeFromPropID(tag) != CEVT_FILETIME)
        return false;
    const CEPROPVAL* value = Find(tag);
    if (!value)
        return false;
    ticks = int64_t((uint64_t(value->val.filetime.dwHighDateTime) << 32) |
                    value->val.filetime.dwLowDateTime);
    return true;
}

const CEBLOB* RecordProps::Blob(CEPROPID tag) const
{
    if (TypeFromPropID(tag) != CEVT_BLOB)
        return nullptr;
    const CEPROPVAL* value = Find(tag);
    if (!value || !value->val.blob.lpb || value->val.blob.dwCount == 0)
        return nullptr;
    return &value->val.blob;
}

DWORD RecordProps::BlobSize(CEPROPID tag) const
{
    const CEBLOB* blob = Blob(tag);
    return blob ? blob->dwCount : 0;
}

// CAPACITY must be at least 1, because the terminator is written even when SRC is null.
void CopyText(WCHAR* field, int capacity, const WCHAR* src)
{
    int length = 0;
    if (src) {
        while (length < capacity - 1 && src[length])
            ++length;
        for (int i = 0; i < length; ++i)
            field[i] = src[i];
    }
    field[length] = u'\0';
}

int32_t ReadCategorySet(const CEBLOB* blob, int32_t (&indices)[32])
{
    int32_t count = 0;
    if (!blob)
        return 0;
    // A tail of one to three bytes counts as a word whose missing high bytes are 0.
    const DWORD words = (blob->dwCount + 3) / 4;
    // For a blob of 5 bytes, words is (5 + 3) / 4 = 2; if its last byte is 0x02, bit 1 of word 1
    // is set and gives index 33.
    for (DWORD w = 0; w < words; ++w) {
        uint32_t word = 0;
        for (DWORD b = 0; b < 4 && w * 4 + b < blob->dwCount; ++b)
            word |= uint32_t(blob->lpb[w * 4 + b]) << (8 * b);
        for (int bit = 0; bit < 32; ++bit) {
            if (!(word & (1u << bit)))
                continue;
            indices[count++] = int32_t(w * 32 + bit);
            // Returning here keeps the next index from being written past the 32 slots.
            if (count == 32) {
                ShowStoreMessage(u"최대 그릅 선택을 넘었습니다", u"그릅", MB_OK);
                return count;
            }
        }
    }
    return count;
}

void CopyDigits(WCHAR (&digits)[33], const WCHAR* number)
{
    int length = 0;
    // Two limits apply: 64 characters looked at and 32 digits kept, which leaves digits[32] for
    // the terminator. "010-1234" gives "0101234".
    for (int i = 0; number && number[i] && i < 64 && length < 32; ++i) {
        if (number[i] >= u'0' && number[i] <= u'9')
            digits[length++] = number[i];
    }
    digits[length] = u'\0';
}
