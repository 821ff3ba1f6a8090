// pim/containers/ptr_array.cpp: CkPtrArray, the growable pointer array.
#include "pimvale/containers.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Keeps the byte size of every allocation within a 32-bit int: with 8-byte pointers the limit is
// 268435455 elements.
constexpr int kMaxElements = std::numeric_limits<int32_t>::max() / int(sizeof(void*));

void** AllocateSlots(int count)
{
    return static_cast<void**>(std::malloc(sizeof(void*) * size_t(count)));
}

void ZeroSlots(void** slots, int count)
{
    if (count > 0)
        std::memset(slots, 0, sizeof(void*) * size_t(count));
}

} // namespace

CkPtrArray::CkPtrArray() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0)
{
}

// The default constructor runs first, so that Copy finds null storage and zero sizes to work from.
// The growth step stays 0 here, whereas assignment takes over the step of the other array.
CkPtrArray::CkPtrArray(const CkPtrArray& other) : CkPtrArray()
{
    Copy(other);
}

CkPtrArray& CkPtrArray::operator=(const CkPtrArray& other)
{
    m_nGrowBy = other.m_nGrowBy;
    Copy(other);
    return *this;
}

CkPtrArray::~CkPtrArray()
{
    std::free(m_pData);
}

// A size out of range or a failed allocation leaves the elements and the size as they were.
// Nothing is returned, so the methods here that grow the array compare m_nSize afterwards.
void CkPtrArray::SetSize(int newSize, int growBy)
{
    if (newSize < 0 || newSize > kMaxElements)
        return;
    // A growBy of -1 keeps the present step; 0 or less otherwise selects the automatic one below.
    if (growBy != -1)
        m_nGrowBy = growBy;

    if (newSize == 0) {
        std::free(m_pData);
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
        return;
    }
    // The first allocation is exact; the growth step counts only from the second one on.
    if (!m_pData) {
        void** slots = AllocateSlots(newSize);
        if (!slots)
            return;
        ZeroSlots(slots, newSize);
        m_pData = slots;
        m_nSize = newSize;
        m_nMaxSize = newSize;
        return;
    }
    if (newSize <= m_nMaxSize) {
        // Slots above the size may still hold pointers from before a shrink, so they are cleared
        // when they come back into use.
        if (newSize > m_nSize)
            ZeroSlots(m_pData + m_nSize, newSize - m_nSize);
        m_nSize = newSize;
        return;
    }

    int step = m_nGrowBy;
    if (step <= 0) {
        // A size of 41 gives a step of 5, a size of 8 gives 1 and is raised to 4, and 9000 gives
        // 1125 and is cut to 1024.
        step = m_nSize / 8;     // [4, 1024]
        step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    // Summed in 64 bits, since a large growBy could overflow an int. With a capacity of 5 and a
    // step of 4, a request for 6 gets 9 slots, but a request for 20 gets exactly 20.
    const int64_t grown = int64_t(m_nMaxSize) + step;
    const int capacity = grown > newSize ? int(grown > kMaxElements ? kMaxElements : grown) : newSize;
    void** slots = AllocateSlots(capacity);
    if (!slots)
        return;
    std::memcpy(slots, m_pData, sizeof(void*) * size_t(m_nSize));
    // Only the slots up to the new size are cleared; the spare ones stay uninitialised until the
    // size reaches them.
    ZeroSlots(slots + m_nSize, newSize - m_nSize);
    std::free(m_pData);
    m_pData = slots;
    m_nSize = newSize;
    m_nMaxSize = capacity;
}

int CkPtrArray::GetSize() const
{
    return m_nSize;
}

int CkPtrArray::GetUpperBound() const
{
    return m_nSize - 1;
}

void CkPtrArray::RemoveAll()
{
    SetSize(0, -1);
}

void* CkPtrArray::GetAt(int index) const
{
    // The index is not checked and must be from 0 to m_nSize - 1.
    return m_pData[index];
}

void CkPtrArray::SetAt(int index, void* element)
{
    m_pData[index] = element;
}

// The reference points into the storage, so it dangles once a growth, FreeExtra or RemoveAll
// replaces or frees that storage.
void*& CkPtrArray::ElementAt(int index)
{
    return m_pData[index];
}

void* CkPtrArray::operator[](int index) const
{
    return m_pData[index];
}

void*& CkPtrArray::operator[](int index)
{
    return m_pData[index];
}

const void** CkPtrArray::GetData() const
{
    return const_cast<const void**>(m_pData);
}

void** CkPtrArray::GetData()
{
    return m_pData;
}

void CkPtrArray::SetAtGrow(int index, void* element)
{
    if (index < 0)
        return;
    if (index >= m_nSize)
        SetSize(index + 1, -1);
    // Tested again because SetSize may have failed and left the array too short.
    if (index < m_nSize)
        m_pData[index] = element;
}

int CkPtrArray::Add(void* element)
{
    const int index = m_nSize;
    SetAtGrow(index, element);
    return index;
}

int CkPtrArray::Append(const CkPtrArray& other)
{
    // Both sizes are read before SetSize, which would change the count too when an array is
    // appended to itself.
    const int oldSize = m_nSize;
    const int count = other.m_nSize;
    if (count == 0)
        return oldSize;
    SetSize(oldSize + count, -1);
    if (m_nSize != oldSize + count)
        return oldSize;
    // When OTHER is this array its elements are the first OLDSIZE of the new storage.
    std::memmove(m_pData + oldSize, other.m_pData, sizeof(void*) * size_t(count));
    return oldSize;
}

void CkPtrArray::Copy(const CkPtrArray& other)
{
    if (&other == this)
        return;
    SetSize(other.m_nSize, -1);
    if (m_nSize == other.m_nSize && m_nSize > 0)
        std::memcpy(m_pData, other.m_pData, sizeof(void*) * size_t(m_nSize));
}

void CkPtrArray::InsertAt(int index, void* element, int count)
{
    if (index < 0 || count <= 0)
        return;
    const int oldSize = m_nSize;
    if (index >= oldSize) {
        if (int64_t(index) + count > kMaxElements)
            return;
        SetSize(index + count, -1);
        if (m_nSize != index + count)
            return;
    } else {
        if (int64_t(oldSize) + count > kMaxElements)
            return;
        SetSize(oldSize + count, -1);
        if (m_nSize != oldSize + count)
            return;
        // The ranges can overlap, hence memmove. Inserting two elements at 1 into {1, 2, 3} moves
        // 2 and 3 from slots 1 and 2 to slots 3 and 4.
        std::memmove(m_pData + index + count, m_pData + index,
                     sizeof(void*) * size_t(oldSize - index));
    }
    for (int i = 0; i < count; ++i)
        m_pData[index + i] = element;
}

void CkPtrArray::InsertAt(int index, CkPtrArray* other)
{
    if (!other || other->m_nSize == 0 || index < 0)
        return;
    // Opening the gap would shift the very elements still to be read, so an array is inserted into
    // itself from a copy.
    if (other == this) {
        const CkPtrArray copy(*this);
        InsertAt(index, const_cast<CkPtrArray*>(&copy));
        return;
    }
    const int count = other->m_nSize;
    // Opens the whole gap in one move, filled with the first element; the loop below then
    // overwrites the rest.
    InsertAt(index, other->m_pData[0], count);
    if (index + count > m_nSize)
        return;
    for (int i = 1; i < count; ++i)
        m_pData[index + i] = other->m_pData[i];
}

void CkPtrArray::RemoveAt(int index, int count)
{
    if (index < 0 || index >= m_nSize || count <= 0)
        return;
    // Compared with the room left, not as index + count, which could overflow for a huge count.
    if (count > m_nSize - index)
        count = m_nSize - index;
    const int moved = m_nSize - (index + count);
    if (moved > 0)
        std::memmove(m_pData + index, m_pData + index + count, sizeof(void*) * size_t(moved));
    m_nSize -= count;
}

void CkPtrArray::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    // Reached when RemoveAt has taken out the last elements, which lowers the size but keeps the
    // storage.
    if (m_nSize == 0) {
        std::free(m_pData);
        m_pData = nullptr;
        m_nMaxSize = 0;
        return;
    }
    void** slots = AllocateSlots(m_nSize);
    if (!slots)
        return;
    std::memcpy(slots, m_pData, sizeof(void*) * size_t(m_nSize));
    std::free(m_pData);
    m_pData = slots;
    m_nMaxSize = m_nSize;
}
