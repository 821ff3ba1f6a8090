// pimvale/containers.h: the untyped pointer list and pointer array that carry every list Pimvale
// returns. Clients walk them reading the fields below directly, so field order and widths are part
// of the exported interface: no further members, no virtual functions. Pointers are
// pointer-sized, counts 32 bits.
// Neither container owns what its elements point to: removing an element or destroying the
// container never frees a record; whoever filled a container frees the records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pimvale/export.h"

// A doubly linked list of untyped pointers whose nodes are carved from blocks.
// 1. Nodes come from blocks of m_blockSize nodes, one heap allocation each; a block is a link to
//    the previously allocated block followed by its nodes.
// 2. Unused nodes sit on the free chain, linked through pNext; blocks go back to the heap only all
//    at once, when the list becomes empty or is cleared. An empty list holds no memory.
// 3. A position is a node's address as an untyped pointer; null stands for no position.
class PVL_API CkPtrList {
public:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        void* data;
    };
    struct CBlock {
        CBlock* pNext;      // the block allocated before this one; m_blockSize nodes follow
    };

    explicit CkPtrList(int blockSize = 10);
    // The copy holds its own nodes with the same data pointers as the other list.
    CkPtrList(const CkPtrList& other);
    CkPtrList& operator=(const CkPtrList& other);
    ~CkPtrList();

    void RemoveAll();

    void* AddHead(void* data);              // result: the new position
    void* AddTail(void* data);
    void AddHead(CkPtrList* other);         // every element of OTHER, its order kept
    void AddTail(CkPtrList* other);
    void* RemoveHead();                     // the list must not be empty
    void* RemoveTail();
    void* InsertBefore(void* position, void* data);     // null position: AddHead
    void* InsertAfter(void* position, void* data);      // null position: AddTail
    void RemoveAt(void* position);

    void* FindIndex(int index) const;       // null when index < 0 or index >= count
    // The first position holding VALUE, searching from the head, or from the node after AFTER.
    void* Find(void* value, void* after = nullptr) const;

    int GetCount() const;
    int IsEmpty() const;
    void*& GetHead();                       // the list must not be empty
    void* GetHead() const;
    void*& GetTail();
    void* GetTail() const;
    void* GetHeadPosition() const;
    void* GetTailPosition() const;
    // The data at POSITION; POSITION moves to the next (previous) node or null.
    void*& GetNext(void*& position);
    void* GetNext(void*& position) const;
    void*& GetPrev(void*& position);
    void* GetPrev(void*& position) const;
    void*& GetAt(void* position);
    void* GetAt(void* position) const;
    void SetAt(void* position, void* data);

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int32_t m_nCount;
    CNode* m_pNodeFree;
    CBlock* m_pBlocks;
    int32_t m_nBlockSize;

protected:
    // A node from the free chain (a new block when the chain is empty) with the given links, null
    // data, and the count raised by one. Null only when no block could be allocated.
    CNode* NewNode(CNode* prev, CNode* next);
    // Puts NODE on the free chain and lowers the count; at 0 every block is freed.
    void FreeNode(CNode* node);
};

// A growable array of untyped pointers.
// 1. m_pData holds m_nMaxSize slots, of which the first m_nSize are in use; null when no storage.
// 2. Growth steps by m_nGrowBy slots, or, when it is 0, by size / 8 clamped to 4..1024.
class PVL_API CkPtrArray {
public:
    CkPtrArray();
    // The copy has its own storage with the same elements.
    CkPtrArray(const CkPtrArray& other);
    CkPtrArray& operator=(const CkPtrArray& other);
    ~CkPtrArray();

    // New elements are null; growBy −1 keeps the current grow-by. A negative size does nothing.
    void SetSize(int newSize, int growBy = -1);
    int GetSize() const;
    int GetUpperBound() const;
    void RemoveAll();

    // Index within the size; these do not check it.
    void* GetAt(int index) const;
    void SetAt(int index, void* element);
    void*& ElementAt(int index);
    void* operator[](int index) const;
    void*& operator[](int index);
    const void** GetData() const;
    void** GetData();

    void SetAtGrow(int index, void* element);           // grows to index + 1 when needed
    int Add(void* element);                             // result: the new element's index
    int Append(const CkPtrArray& other);                // result: the index of the first added
    void Copy(const CkPtrArray& other);
    void InsertAt(int index, void* element, int count = 1);
    void InsertAt(int index, CkPtrArray* other);
    void RemoveAt(int index, int count = 1);            // a range past the size is cut to it
    void FreeExtra();

    void** m_pData;
    int32_t m_nSize;
    int32_t m_nMaxSize;
    int32_t m_nGrowBy;
};

static_assert(sizeof(CkPtrList::CNode) == 3 * sizeof(void*));
static_assert(offsetof(CkPtrList, m_nCount) == 2 * sizeof(void*));
static_assert(offsetof(CkPtrList, m_nBlockSize) == 5 * sizeof(void*));
static_assert(offsetof(CkPtrArray, m_nGrowBy) == sizeof(void*) + 8);
