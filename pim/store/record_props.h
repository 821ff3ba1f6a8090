// pim/store/record_props.h: one record's properties as a read returns them, the conversions
// that turn them into node fields, and the properties of one write. A property counts only when the record holds it under exactly
// the requested tag (id and value type) and the read did not flag it missing or deleted; a
// property of another type is therefore missing.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "device/db/object_store.h"
#include "pim/store/store_time.h"

class RecordProps {
public:
    RecordProps() = default;
    RecordProps(const RecordProps&) = delete;
    RecordProps& operator=(const RecordProps&) = delete;
    ~RecordProps();

    // Reads TAGS (at most 16) of the record at the handle's seek pointer. Result: the record's
    // oid, 0 when the read failed. A successful read may still bring no buffer (HasProps false).
    CEOID Read(HANDLE db, std::initializer_list<CEPROPID> tags);
    bool HasProps() const { return m_props != nullptr; }

    // The property read under TAG, or null when it is missing.
    const CEPROPVAL* Find(CEPROPID tag) const;
    bool Has(CEPROPID tag) const { return Find(tag) != nullptr; }
    // Integer value of a 16- or 32-bit property; FALLBACK when missing.
    int32_t Int(CEPROPID tag, int32_t fallback = 0) const;
    // 1 when the integer property is present and equals 1.
    bool IsOne(CEPROPID tag) const;
    // The string, or null when missing.
    const WCHAR* Text(CEPROPID tag) const;
    // The file time as 100-ns ticks; false when missing.
    bool Ticks(CEPROPID tag, int64_t& ticks) const;
    // Byte count of a blob, 0 when missing.
    DWORD BlobSize(CEPROPID tag) const;
    const CEBLOB* Blob(CEPROPID tag) const;

private:
    void Release();

    CEPROPID m_tags[16] = {};
    WORD m_count = 0;
    LPBYTE m_buffer = nullptr;
    const CEPROPVAL* m_props = nullptr;
};

// The bookkeeping every record of the library's own databases carries: 0x10910012 = 3 and
// 0x10920040 = the current time stamp.
inline constexpr CEPROPID kExtVersion = 0x10910012;
inline constexpr CEPROPID kExtWritten = 0x10920040;

// The properties of one write, at most ten; the texts and bytes are the caller's until written.
class RecordWrite {
public:
    void Int(CEPROPID tag, int32_t value) { Next(tag).val.lVal = value; }
    void Short(CEPROPID tag, int value) { Next(tag).val.iVal = SHORT(value); }
    void Flag(CEPROPID tag, int value) { Short(tag, value ? 1 : 0); }
    void Text(CEPROPID tag, WCHAR* text) { Next(tag).val.lpwstr = text; }
    void Blob(CEPROPID tag, const CEBLOB& blob) { Next(tag).val.blob = blob; }
    void Bookkeeping()
    {
        Next(kExtVersion).val.uiVal = 3;
        CurrentTimeStamp(Next(kExtWritten).val.filetime);
    }
    // The record's oid (a new one for OID 0); 0 when the write failed.
    CEOID Write(HANDLE db, CEOID oid)
    {
        return db ? CeWriteRecordProps(db, oid, WORD(m_count), m_props) : 0;
    }

private:
    CEPROPVAL& Next(CEPROPID tag)
    {
        CEPROPVAL& p = m_props[m_count++];
        p = CEPROPVAL{};
        p.propid = tag;
        return p;
    }

    CEPROPVAL m_props[10];
    int m_count = 0;
};

// A node's text field as a terminated string of at most N - 1 characters, also when the field
// lacks its terminator.
template <int N>
struct TerminatedField {
    explicit TerminatedField(const WCHAR (&field)[N])
    {
        int length = 0;
        while (length < N - 1 && field[length]) {
            text[length] = field[length];
            ++length;
        }
        text[length] = u'\0';
    }
    WCHAR text[N];
};

// Copies SRC into a field of CAPACITY units: at most CAPACITY - 1 characters and a terminator.
// A null SRC gives an empty field.
void CopyText(WCHAR* field, int capacity, const WCHAR* src);

template <int N>
void CopyText(WCHAR (&field)[N], const WCHAR* src)
{
    CopyText(field, N, src);
}

// Category bit set (blob of 32-bit little-endian words, bit b of word w = index 32w + b) into at
// most 32 ascending indices. Result: the count. When the 32nd index is stored the message
// "최대 그릅 선택을 넘었습니다" is shown and the rest of the set is ignored.
int32_t ReadCategorySet(const CEBLOB* blob, int32_t (&indices)[32]);

// The decimal digits of NUMBER (its first 64 characters), at most 32, terminated.
void CopyDigits(WCHAR (&digits)[33], const WCHAR* number);
