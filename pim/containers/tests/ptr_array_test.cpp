// CkPtrArray: growth steps, sizing, insertion and removal, appending and copies.
#include <gtest/gtest.h>

#include <vector>

#include "pimvale/pimvale.h"

namespace {

// Small integers stand in for pointers; the array only stores and copies them, so they are never
// dereferenced.
void* P(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

// Lists the elements as integers, up to the size only, so spare capacity does not show in the
// comparisons.
std::vector<intptr_t> Elements(const CkPtrArray& array)
{
    std::vector<intptr_t> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.push_back(reinterpret_cast<intptr_t>(array.GetAt(i)));
    return out;
}

TEST(PtrArray, GrowsByAnEighthOfItsSizeAtLeastFourAfterAnExactFirstAllocation)
{
    CkPtrArray array;
    EXPECT_EQ(nullptr, array.GetData());
    std::vector<int> capacities;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(i, array.Add(P(i + 1)));
        // Notes a capacity only when it differs from the last one, so the list has one entry per
        // allocation.
        if (capacities.empty() || capacities.back() != array.m_nMaxSize)
            capacities.push_back(array.m_nMaxSize);
    }
    // The first allocation is exactly 1, then the minimum step of 4 holds up to 41. From there an
    // eighth of the size counts: 41 / 8 = 5 gives 46, 51 / 8 = 6 gives 57 and 57 / 8 = 7 gives 64.
    const std::vector<int> expected = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64};
    EXPECT_EQ(expected, capacities);
    EXPECT_EQ(64, array.GetSize());
    EXPECT_EQ(63, array.GetUpperBound());
    EXPECT_EQ(P(64), array[63]);
}

TEST(PtrArray, StepsAtMost1024OrByTheFixedGrowBy)
{
    CkPtrArray big;
    big.SetSize(9000);
    big.Add(P(1));
    // An eighth of 9000 would be 1125, which is above the largest step.
    EXPECT_EQ(9000 + 1024, big.m_nMaxSize);

    CkPtrArray fixed;
    fixed.SetSize(1, 100);
    fixed.Add(P(1));
    // The step of 100 was given with the first SetSize and is used only now, when the one slot is
    // full: 1 + 100.
    EXPECT_EQ(101, fixed.m_nMaxSize);
    fixed.SetSize(500);         // larger than capacity + step: exactly the new size
    EXPECT_EQ(500, fixed.m_nMaxSize);
}

TEST(PtrArray, SetSizeZeroesNewElementsAndKeepsStorageWhenShrinking)
{
    CkPtrArray array;
    array.SetSize(10);
    EXPECT_EQ(std::vector<intptr_t>(10, 0), Elements(array));
    EXPECT_EQ(10, array.m_nMaxSize);

    // The pointer is stored in slot 8 before the shrink and the capacity stays 10, so the same
    // slot comes back at size 9. Reading null there shows that growing within the capacity clears
    // it.
    array.SetAt(8, P(8));
    array.SetSize(3);
    EXPECT_EQ(10, array.m_nMaxSize);
    array.SetSize(9);
    EXPECT_EQ(nullptr, array.GetAt(8));       // regrown elements are null again

    array.SetSize(0);
    EXPECT_EQ(nullptr, array.GetData());
    EXPECT_EQ(0, array.m_nMaxSize);
    // A negative size is ignored.
    array.SetSize(-1);
    EXPECT_EQ(0, array.GetSize());
}

TEST(PtrArray, InsertsAndRemovesElements)
{
    // The edits are lambdas without captures, which convert to plain function pointers.
    struct Case { const char* name; std::vector<intptr_t> expected; void (*edit)(CkPtrArray&); };
    const Case cases[] = {
        {"InsertAt past the end leaves a null gap", {1, 2, 3, 0, 0, 9},
         [](CkPtrArray& a) { a.InsertAt(5, P(9)); }},
        {"InsertAt the middle moves the rest up", {1, 9, 9, 2, 3},
         [](CkPtrArray& a) { a.InsertAt(1, P(9), 2); }},
        {"InsertAt the front", {9, 1, 2, 3}, [](CkPtrArray& a) { a.InsertAt(0, P(9)); }},
        {"InsertAt of an array keeps its order", {1, 7, 8, 2, 3},
         [](CkPtrArray& a) { CkPtrArray o; o.Add(P(7)); o.Add(P(8)); a.InsertAt(1, &o); }},
        {"InsertAt of an empty array does nothing", {1, 2, 3},
         [](CkPtrArray& a) { CkPtrArray o; a.InsertAt(1, &o); }},
        {"InsertAt of the array itself", {1, 1, 2, 3, 2, 3},
         [](CkPtrArray& a) { a.InsertAt(1, &a); }},
        {"RemoveAt the middle", {1, 3}, [](CkPtrArray& a) { a.RemoveAt(1); }},
        {"RemoveAt ending at the last element", {1}, [](CkPtrArray& a) { a.RemoveAt(1, 2); }},
        {"RemoveAt past the end is cut", {1}, [](CkPtrArray& a) { a.RemoveAt(1, 50); }},
        {"SetAtGrow past the end", {1, 2, 3, 0, 5},
         [](CkPtrArray& a) { a.SetAtGrow(4, P(5)); }},
        {"SetAtGrow inside", {1, 6, 3}, [](CkPtrArray& a) { a.SetAtGrow(1, P(6)); }},
        {"RemoveAll", {}, [](CkPtrArray& a) { a.RemoveAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from {1, 2, 3} with a capacity of 5. Cases that end with five elements
        // therefore work in place, while those that end with six have to move to new storage.
        CkPtrArray array;
        array.Add(P(1));
        array.Add(P(2));
        array.Add(P(3));
        c.edit(array);
        EXPECT_EQ(c.expected, Elements(array));
    }
}

TEST(PtrArray, RemoveAtEndingAtTheLastElementOnlyLowersTheSize)
{
    CkPtrArray array;
    for (int i = 1; i <= 5; ++i)
        array.Add(P(i));
    // Storage and capacity are noted first, to show that the removal neither reallocates nor gives
    // memory back.
    void** storage = array.GetData();
    const int capacity = array.m_nMaxSize;
    array.RemoveAt(3, 2);
    EXPECT_EQ(3, array.GetSize());
    EXPECT_EQ(storage, array.GetData());
    EXPECT_EQ(capacity, array.m_nMaxSize);
}

TEST(PtrArray, AppendReturnsWhereTheAppendedElementsBegin)
{
    CkPtrArray array, other;
    array.Add(P(1));
    array.Add(P(2));
    other.Add(P(7));
    other.Add(P(8));
    EXPECT_EQ(2, array.Append(other));
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 7, 8}), Elements(array));
    // The array holds 4 elements in 5 slots, so appending it to itself replaces the storage during
    // the call, and the source has to be read from the new one.
    EXPECT_EQ(4, array.Append(array));
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 7, 8, 1, 2, 7, 8}), Elements(array));
}

TEST(PtrArray, CopiesAndFreeExtraLeaveIndependentExactStorage)
{
    CkPtrArray array;
    for (int i = 1; i <= 6; ++i)
        array.Add(P(i));
    // Six additions take the capacity through 1, 5 and 9, which leaves three spare slots for
    // FreeExtra to drop.
    EXPECT_EQ(9, array.m_nMaxSize);
    array.FreeExtra();
    EXPECT_EQ(6, array.m_nMaxSize);
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 3, 4, 5, 6}), Elements(array));

    CkPtrArray copy;
    // An element put in beforehand shows that Copy replaces the contents instead of adding to
    // them.
    copy.Add(P(9));
    copy.Copy(array);
    EXPECT_EQ(Elements(array), Elements(copy));
    CkPtrArray assigned;
    assigned = array;
    // The source is changed and emptied after both copies are made, so a copy sharing its storage
    // would fail the comparisons below.
    array.SetAt(0, P(100));
    array.RemoveAll();
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 3, 4, 5, 6}), Elements(assigned));
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 3, 4, 5, 6}), Elements(copy));

    copy.SetSize(0);
    // Size and capacity are both 0 by now, so this call has nothing to release.
    copy.FreeExtra();
    EXPECT_EQ(nullptr, copy.GetData());
}

} // namespace
