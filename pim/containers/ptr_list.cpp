// pim/containers/ptr_list.cpp: CkPtrList, the block-allocated doubly linked pointer list.
#include "pimvale/containers.h"

#include <new>

namespace {

// A position handed to callers is the address of a node, passed as void*. It stays usable until
// that node is removed or the list is emptied.
CkPtrList::CNode* NodeAt(void* position)
{
    return static_cast<CkPtrList::CNode*>(position);
}

} // namespace

// Nothing is allocated until the first element is added. A block size of 0 or less becomes 10.
CkPtrList::CkPtrList(int blockSize)
    : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_pNodeFree(nullptr),
      m_pBlocks(nullptr), m_nBlockSize(blockSize > 0 ? blockSize : 10)
{
}

// Copies the pointers into nodes of its own; the objects they point to are shared by both lists.
CkPtrList::CkPtrList(const CkPtrList& other) : CkPtrList(other.m_nBlockSize)
{
    for (CNode* node = other.m_pNodeHead; node; node = node->pNext)
        AddTail(node->data);
}

CkPtrList& CkPtrList::operator=(const CkPtrList& other)
{
    // Without this test RemoveAll would empty the source before it is read.
    if (&other == this)
        return *this;
    RemoveAll();
    for (CNode* node = other.m_pNodeHead; node; node = node->pNext)
        AddTail(node->data);
    return *this;
}

CkPtrList::~CkPtrList()
{
    RemoveAll();
}

// Nodes are never freed one by one: they live inside the blocks, so freeing the blocks ends every
// position at once. The objects the elements point to are left alone.
void CkPtrList::RemoveAll()
{
    m_pNodeHead = nullptr;
    m_pNodeTail = nullptr;
    m_nCount = 0;
    m_pNodeFree = nullptr;
    CBlock* block = m_pBlocks;
    m_pBlocks = nullptr;
    while (block) {
        CBlock* previous = block->pNext;
        ::operator delete(block);
        block = previous;
    }
}

// Takes a node from the free chain and sets its own two links only. The caller still has to store
// the data and join the neighbours, or the head and tail, to it. A null result means that no block
// could be allocated and the list is unchanged.
CkPtrList::CNode* CkPtrList::NewNode(CNode* prev, CNode* next)
{
    if (!m_pNodeFree) {
        // One allocation holds the block header followed directly by m_nBlockSize nodes.
        const size_t bytes = sizeof(CBlock) + sizeof(CNode) * size_t(m_nBlockSize);
        auto* block = static_cast<CBlock*>(::operator new(bytes, std::nothrow));
        if (!block)
            return nullptr;
        block->pNext = m_pBlocks;
        m_pBlocks = block;
        // Pushed from the last node to the first, so that the block's first node is taken first.
        CNode* nodes = reinterpret_cast<CNode*>(block + 1);
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            nodes[i].pNext = m_pNodeFree;
            m_pNodeFree = &nodes[i];
        }
    }
    CNode* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    node->pPrev = prev;
    node->pNext = next;
    node->data = nullptr;
    ++m_nCount;
    return node;
}

// The node must already be unlinked. When it was the last one in use, RemoveAll gives back all
// blocks, the one holding this node included, so callers must not touch the node afterwards.
void CkPtrList::FreeNode(CNode* node)
{
    node->pNext = m_pNodeFree;
    m_pNodeFree = node;
    --m_nCount;
    if (m_nCount == 0)
        RemoveAll();
}

// Returns the position of the new element, or null when no node could be had.
void* CkPtrList::AddHead(void* data)
{
    CNode* node = NewNode(nullptr, m_pNodeHead);
    if (!node)
        return nullptr;
    node->data = data;
    if (m_pNodeHead)
        m_pNodeHead->pPrev = node;
    else
        m_pNodeTail = node;
    m_pNodeHead = node;
    return node;
}

void* CkPtrList::AddTail(void* data)
{
    CNode* node = NewNode(m_pNodeTail, nullptr);
    if (!node)
        return nullptr;
    node->data = data;
    if (m_pNodeTail)
        m_pNodeTail->pNext = node;
    else
        m_pNodeHead = node;
    m_pNodeTail = node;
    return node;
}

void CkPtrList::AddHead(CkPtrList* other)
{
    if (!other)
        return;
    // Counted, so that adding a list to itself ends.
    CNode* node = other->m_pNodeTail;
    // Walks from the tail backwards, so the added elements keep their order: {1, 2} put before {3}
    // gives {1, 2, 3}, and {1, 2} added to itself gives {1, 2, 1, 2}.
    for (int left = other->m_nCount; left > 0 && node; --left) {
        CNode* previous = node->pPrev;
        AddHead(node->data);
        node = previous;
    }
}

void CkPtrList::AddTail(CkPtrList* other)
{
    if (!other)
        return;
    CNode* node = other->m_pNodeHead;
    // The count is taken before anything is added, which ends the loop after the original elements
    // when both lists are the same.
    for (int left = other->m_nCount; left > 0 && node; --left) {
        CNode* next = node->pNext;
        AddTail(node->data);
        node = next;
    }
}

// The list must not be empty, as the head is read unchecked.
void* CkPtrList::RemoveHead()
{
    CNode* node = m_pNodeHead;
    // Read before FreeNode, which may free the block the node lies in.
    void* data = node->data;
    m_pNodeHead = node->pNext;
    if (m_pNodeHead)
        m_pNodeHead->pPrev = nullptr;
    else
        m_pNodeTail = nullptr;
    FreeNode(node);
    return data;
}

void* CkPtrList::RemoveTail()
{
    CNode* node = m_pNodeTail;
    void* data = node->data;
    m_pNodeTail = node->pPrev;
    if (m_pNodeTail)
        m_pNodeTail->pNext = nullptr;
    else
        m_pNodeHead = nullptr;
    FreeNode(node);
    return data;
}

void* CkPtrList::InsertBefore(void* position, void* data)
{
    if (!position)
        return AddHead(data);
    CNode* old = NodeAt(position);
    CNode* node = NewNode(old->pPrev, old);
    if (!node)
        return nullptr;
    node->data = data;
    // The old predecessor is still needed here, so old->pPrev is redirected only after this step.
    if (old->pPrev)
        old->pPrev->pNext = node;
    else
        m_pNodeHead = node;
    old->pPrev = node;
    return node;
}

void* CkPtrList::InsertAfter(void* position, void* data)
{
    // A null position means the end of the list here, and its start in InsertBefore.
    if (!position)
        return AddTail(data);
    CNode* old = NodeAt(position);
    CNode* node = NewNode(old, old->pNext);
    if (!node)
        return nullptr;
    node->data = data;
    if (old->pNext)
        old->pNext->pPrev = node;
    else
        m_pNodeTail = node;
    old->pNext = node;
    return node;
}

void CkPtrList::RemoveAt(void* position)
{
    CNode* node = NodeAt(position);
    if (!node)
        return;
    // The two ends are tested separately, because a lone node is both head and tail and has to
    // clear both pointers.
    if (node == m_pNodeHead)
        m_pNodeHead = node->pNext;
    else
        node->pPrev->pNext = node->pNext;
    if (node == m_pNodeTail)
        m_pNodeTail = node->pPrev;
    else
        node->pNext->pPrev = node->pPrev;
    FreeNode(node);
}

// Walks from the head, so the cost grows with the index. An index outside 0 to m_nCount - 1 gives
// null.
void* CkPtrList::FindIndex(int index) const
{
    if (index < 0 || index >= m_nCount)
        return nullptr;
    CNode* node = m_pNodeHead;
    while (index-- > 0)
        node = node->pNext;
    return node;
}

void* CkPtrList::Find(void* value, void* after) const
{
    // The search begins behind the given position, so passing back the last result steps through
    // equal values one after another.
    CNode* node = after ? NodeAt(after)->pNext : m_pNodeHead;
    for (; node; node = node->pNext) {
        if (node->data == value)
            return node;
    }
    return nullptr;
}

int CkPtrList::GetCount() const
{
    return m_nCount;
}

int CkPtrList::IsEmpty() const
{
    return m_nCount == 0;
}

void*& CkPtrList::GetHead()
{
    // The list must not be empty. The reference is to the pointer stored in the node, so assigning
    // to it replaces the element.
    return m_pNodeHead->data;
}

void* CkPtrList::GetHead() const
{
    return m_pNodeHead->data;
}

void*& CkPtrList::GetTail()
{
    return m_pNodeTail->data;
}

void* CkPtrList::GetTail() const
{
    return m_pNodeTail->data;
}

void* CkPtrList::GetHeadPosition() const
{
    return m_pNodeHead;
}

void* CkPtrList::GetTailPosition() const
{
    return m_pNodeTail;
}

// Returns the element at the position and moves the position on, leaving null after the last
// element, which ends a loop that tests it. The position must not be null on entry.
void*& CkPtrList::GetNext(void*& position)
{
    CNode* node = NodeAt(position);
    position = node->pNext;
    return node->data;
}

void* CkPtrList::GetNext(void*& position) const
{
    CNode* node = NodeAt(position);
    position = node->pNext;
    return node->data;
}

void*& CkPtrList::GetPrev(void*& position)
{
    CNode* node = NodeAt(position);
    // Becomes null once the head has been returned.
    position = node->pPrev;
    return node->data;
}

void* CkPtrList::GetPrev(void*& position) const
{
    CNode* node = NodeAt(position);
    position = node->pPrev;
    return node->data;
}

void*& CkPtrList::GetAt(void* position)
{
    // The position is used unchecked and must belong to an element still in the list.
    return NodeAt(position)->data;
}

void* CkPtrList::GetAt(void* position) const
{
    return NodeAt(position)->data;
}

void CkPtrList::SetAt(void* position, void* data)
{
    NodeAt(position)->data = data;
}
