// CkPtrList: node blocks and the free chain, order of adds and inserts, finding, walking, copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pimvale/pimvale.h"

namespace {

// Four distinct data pointers a, b, c, x.
char g_items[4];
// The tests compare these as bare addresses; the characters they point to are not read.
void* const A = &g_items[0];
void* const B = &g_items[1];
void* const C = &g_items[2];
void* const X = &g_items[3];

// The distance from the start of g_items picks the letter: X is &g_items[3], so index 3 gives 'x'.
// The item must point into g_items, as there is no check.
char Letter(const void* item)
{
    return "abcx"[static_cast<const char*>(item) - g_items];
}

// GetNext returns the data at pos and moves pos on, leaving it null after the tail, which ends the
// loop. An empty list gives an empty string.
std::string Letters(const CkPtrList& list)
{
    std::string out;
    for (void* pos = list.GetHeadPosition(); pos;) {
        out += Letter(list.GetNext(pos));
    }
    return out;
}

// Walks from the tail but puts each letter in front, so the result reads head to tail and can be
// compared with the same string as Letters. A wrong back link shows up here even when Letters is
// right.
std::string LettersBackward(const CkPtrList& list)
{
    std::string out;
    for (void* pos = list.GetTailPosition(); pos;) {
        out.insert(out.begin(), Letter(list.GetPrev(pos)));
    }
    return out;
}

int BlockCount(const CkPtrList& list)
{
    int blocks = 0;
    for (const CkPtrList::CBlock* block = list.m_pBlocks; block; block = block->pNext)
        ++blocks;
    return blocks;
}

TEST(PtrList, HoldsOneBlockOfTenNodesWhileNotEmptyAndNoneWhenEmptied)
{
    CkPtrList list;
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(1, list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    EXPECT_EQ(nullptr, list.GetTailPosition());
    EXPECT_EQ(0, BlockCount(list));
    EXPECT_EQ(10, list.m_nBlockSize);

    // The first add allocates a whole block of ten nodes and uses one, so nine are left on the
    // free chain.
    list.AddTail(A);
    EXPECT_EQ(1, BlockCount(list));
    int freeNodes = 0;
    for (const CkPtrList::CNode* node = list.m_pNodeFree; node; node = node->pNext)
        ++freeNodes;
    EXPECT_EQ(9, freeNodes);

    // Removing the last element gives back the block along with its free nodes, so the chain must
    // be null too; the block size stays for the next add.
    EXPECT_EQ(A, list.RemoveHead());
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(0, BlockCount(list));
    EXPECT_EQ(nullptr, list.m_pNodeFree);
    EXPECT_EQ(10, list.m_nBlockSize);
}

TEST(PtrList, TakesTheFirstBlockInAddressOrderAndAddsASecondForTheEleventhElement)
{
    CkPtrList list;
    std::vector<CkPtrList::CNode*> nodes;
    for (int i = 0; i < 11; ++i)
        nodes.push_back(static_cast<CkPtrList::CNode*>(list.AddTail(A)));
    // A fresh block is handed out from its lowest address upwards, so node i lies i places behind
    // node 0.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(nodes[0] + i, nodes[i]) << i;
    // The nodes start right behind the block header, at block + 1. New blocks go to the front of
    // the chain, so the first block is now reached through pNext and the eleventh node opens
    // m_pBlocks.
    EXPECT_EQ(reinterpret_cast<CkPtrList::CNode*>(list.m_pBlocks->pNext + 1), nodes[0]);
    EXPECT_EQ(2, BlockCount(list));
    EXPECT_EQ(reinterpret_cast<CkPtrList::CNode*>(list.m_pBlocks + 1), nodes[10]);
}

TEST(PtrList, RecyclesFreedNodesBeforeAllocatingAnotherBlock)
{
    // With two nodes to a block, a and b use it up. The third add must then take the node freed by
    // RemoveAt or allocate a second block. As b stays in the list, the block is not released in
    // between.
    CkPtrList list(2);
    void* first = list.AddTail(A);
    list.AddTail(B);
    list.RemoveAt(first);
    EXPECT_EQ(first, list.AddTail(C));
    EXPECT_EQ(1, BlockCount(list));
    EXPECT_EQ("bc", Letters(list));
}

TEST(PtrList, AddsAndInsertsInTheOrderTheirNamesSay)
{
    struct Case { const char* name; std::string expected; void (*build)(CkPtrList&); };
    const Case cases[] = {
        {"AddHead list onto x", "abcx", [](CkPtrList& l) {
             // The added list goes in as a whole and keeps its own order: abc in front of x, not
             // cba.
             CkPtrList other; other.AddTail(A); other.AddTail(B); other.AddTail(C);
             l.AddTail(X); l.AddHead(&other); }},
        {"AddTail list onto x", "xabc", [](CkPtrList& l) {
             CkPtrList other; other.AddTail(A); other.AddTail(B); other.AddTail(C);
             l.AddTail(X); l.AddTail(&other); }},
        {"AddHead list onto itself", "abab", [](CkPtrList& l) {
             // Source and target are the same list, so the adding must end with the elements
             // present at the start; a walk to the current end would keep meeting its own
             // additions.
             l.AddTail(A); l.AddTail(B); l.AddHead(&l); }},
        {"AddTail list onto itself", "abab", [](CkPtrList& l) {
             l.AddTail(A); l.AddTail(B); l.AddTail(&l); }},
        {"InsertBefore null is AddHead", "xa", [](CkPtrList& l) {
             l.AddTail(A); l.InsertBefore(nullptr, X); }},
        {"InsertAfter null is AddTail", "ax", [](CkPtrList& l) {
             l.AddTail(A); l.InsertAfter(nullptr, X); }},
        {"InsertBefore the head", "xab", [](CkPtrList& l) {
             void* a = l.AddTail(A); l.AddTail(B); l.InsertBefore(a, X); }},
        {"InsertBefore a middle node", "axb", [](CkPtrList& l) {
             l.AddTail(A); void* b = l.AddTail(B); l.InsertBefore(b, X); }},
        {"InsertAfter the tail", "abx", [](CkPtrList& l) {
             l.AddTail(A); void* b = l.AddTail(B); l.InsertAfter(b, X); }},
        {"InsertAfter a middle node", "axb", [](CkPtrList& l) {
             void* a = l.AddTail(A); l.AddTail(B); l.InsertAfter(a, X); }},
        {"RemoveAt the middle", "ac", [](CkPtrList& l) {
             l.AddTail(A); void* b = l.AddTail(B); l.AddTail(C); l.RemoveAt(b); }},
        {"RemoveAt head and tail", "b", [](CkPtrList& l) {
             void* a = l.AddTail(A); l.AddTail(B); void* c = l.AddTail(C);
             l.RemoveAt(a); l.RemoveAt(c); }},
        {"RemoveHead and RemoveTail", "b", [](CkPtrList& l) {
             l.AddTail(A); l.AddTail(B); l.AddTail(C);
             EXPECT_EQ(A, l.RemoveHead()); EXPECT_EQ(C, l.RemoveTail()); }},
    };
    // Each build starts from an empty list. Reading the result both ways checks the next and the
    // previous links, and the size check covers the element count, which the walks don't use.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkPtrList list;
        c.build(list);
        EXPECT_EQ(c.expected, Letters(list));
        EXPECT_EQ(c.expected, LettersBackward(list));
        EXPECT_EQ(int(c.expected.size()), list.GetCount());
    }
}

TEST(PtrList, FindsByIndexAndByValueAfterAPosition)
{
    CkPtrList list;
    void* a1 = list.AddTail(A);
    void* b = list.AddTail(B);
    // A is stored twice so that a search can be seen to tell the two nodes apart by position.
    void* a2 = list.AddTail(A);

    EXPECT_EQ(a1, list.FindIndex(0));
    EXPECT_EQ(a2, list.FindIndex(2));
    // Indexes run from 0 to count - 1, so with three elements 3 is already out of range and gives
    // null, as does a negative index.
    EXPECT_EQ(nullptr, list.FindIndex(3));
    EXPECT_EQ(nullptr, list.FindIndex(-1));

    EXPECT_EQ(a1, list.Find(A));
    EXPECT_EQ(a2, list.Find(A, a1));     // the node at the given position is skipped
    EXPECT_EQ(nullptr, list.Find(A, a2));
    EXPECT_EQ(b, list.Find(B, a1));
    EXPECT_EQ(nullptr, list.Find(C));
}

TEST(PtrList, ReadsAndReplacesDataThroughPositionsAndReferences)
{
    CkPtrList list;
    void* pos = list.AddTail(A);
    list.AddTail(B);
    list.SetAt(pos, C);
    EXPECT_EQ(C, list.GetAt(pos));
    list.GetHead() = X;
    list.GetTail() = A;
    EXPECT_EQ("xa", Letters(list));
    void* walk = list.GetHeadPosition();
    // GetNext moves walk to the second node but returns a reference to the data of the node it
    // left. The assignment therefore changes the head from x to b, while walk already equals the
    // tail.
    list.GetNext(walk) = B;
    EXPECT_EQ(list.GetTailPosition(), walk);
    EXPECT_EQ("ba", Letters(list));
}

TEST(PtrList, CopyHoldsItsOwnNodesWithTheSameData)
{
    CkPtrList list;
    list.AddTail(A);
    list.AddTail(B);
    CkPtrList copy;
    // The target holds x beforehand, so the assignment must drop old elements: the result is ab,
    // not xab.
    copy.AddTail(X);
    copy = list;
    EXPECT_EQ("ab", Letters(copy));
    EXPECT_NE(list.GetHeadPosition(), copy.GetHeadPosition());
    // Emptying the source frees its nodes; the copy can still be read because it has its own.
    list.RemoveAll();
    EXPECT_EQ("ab", Letters(copy));
    const CkPtrList constructed(copy);
    EXPECT_EQ("ab", Letters(constructed));
}

TEST(PtrList, NeverFreesTheRecordsItPointsTo)
{
    auto* record = new int(7);
    {
        CkPtrList list;
        // The same pointer goes in twice, so one entry leaves through RemoveHead and the other
        // with the list's destructor; neither may free the record.
        list.AddTail(record);
        list.AddTail(record);
        list.RemoveHead();
    }
    EXPECT_EQ(7, *record);  // still alive after the list is gone; ASan would flag a free
    delete record;
}

} // namespace
