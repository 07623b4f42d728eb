/*
 * Tests the collection classes and a fixed block store. CObArray owns its pointers: it deletes
 * them on removal, replacement, shrinking, emptying and destruction, but gives them up through
 * Detach and the NoDelete forms, and a randomized test holds it to a std::vector model across both
 * of its storages and swaps. Object lifetimes are counted through CTestCounted::s_live, which
 * LiveCheck requires to be zero when a test starts and ends, so a leak or a double delete shows up
 * as a wrong count. The archive tests build expected bytes with Bytes and read them back through
 * CMemFile and CArchive in load mode.
 */
#include "ArchiveTestSupport.h"

#include "platform/core/FixedStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Declared first in a test, so its constructor runs before any counted object exists and its
// destructor runs after every local array has been destroyed.
struct LiveCheck
{
    LiveCheck() { EXPECT_EQ(CTestCounted::s_live, 0); }
    ~LiveCheck() { EXPECT_EQ(CTestCounted::s_live, 0); }
};
}  // namespace

TEST(CObArray, OwnsItsElements)
{
    LiveCheck check;
    CObArray a;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.Add(new CTestCounted), i);
    EXPECT_EQ(CTestCounted::s_live, 5);

    a.RemoveAt(1);  // deletes
    EXPECT_EQ(CTestCounted::s_live, 4);
    // Detach empties the slot without deleting, so the count stays at 4 until the test deletes the
    // object itself.
    CObject* kept = a.Detach(0);  // hands over
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(CTestCounted::s_live, 4);
    delete kept;

    a.SetAt(0, new CTestCounted);  // deletes the replaced element
    EXPECT_EQ(CTestCounted::s_live, 3);
    // Storing the pointer a slot already holds must not delete it, or the slot would point at a
    // freed object.
    a.SetAt(0, a[0]);  // the same pointer stays
    EXPECT_EQ(CTestCounted::s_live, 3);

    a.SetSize(5);  // null slots
    EXPECT_EQ(a[4], nullptr);
    // Of the four slots cut here, two are the nulls just added, so two objects are deleted and one
    // survives.
    a.SetSize(1);  // cut elements are deleted
    EXPECT_EQ(CTestCounted::s_live, 1);

    // The negative index is clamped to 0. Out-of-range GetAt returns null, and so does
    // ObArrayGetAtChecked for a bad index or a null array.
    a.InsertAt(-4, new CTestCounted);  // index clamped
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetAt(-1), nullptr);
    EXPECT_EQ(a.GetAt(2), nullptr);
    EXPECT_EQ(ObArrayGetAtChecked(&a, 5), nullptr);
    EXPECT_EQ(ObArrayGetAtChecked(nullptr, 0), nullptr);
    EXPECT_EQ(ObArrayGetAtChecked(&a, 1), a[1]);
}

TEST(CObArray, APointerInSeveralSlotsIsDeletedOnce)
{
    LiveCheck check;
    {
        CObArray a;
        // The same pointer sits in slots 0 and 2; after RemoveAt(0) it still sits in slot 1, so it
        // must not be deleted and two objects stay alive.
        CObject* shared = new CTestCounted;
        a.Add(shared);
        a.Add(new CTestCounted);
        a.Add(shared);
        a.RemoveAt(0);  // still held in slot 1
        EXPECT_EQ(CTestCounted::s_live, 2);
        EXPECT_EQ(a.Find(shared), 1);
        a.Add(shared);
    }  // destructor: each pointer once
}

// The first elements live in the array itself and the rest on the heap:
// every operation must give what a plain vector of the same pointers gives,
// across the move from one storage to the other and back, and a swap of any
// two storages must exchange the contents alone. The test owns the objects.
TEST(CObArray, InlineAndHeapStorageHoldWhatAPlainVectorHolds)
{
    LiveCheck check;
    // The fixed seed makes every run repeat the same operations, so a failing round can be rerun.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<std::unique_ptr<CTestCounted>> owned;
        // Two arrays with two models, so Swap is exercised between arrays whose sizes differ.
        CObArray arrays[2];
        std::vector<CObject*> models[2];
        for (int step = 0; step < 40; ++step)
        {
            const int n = static_cast<int>(rng() % 2);
            CObArray& a = arrays[n];
            std::vector<CObject*>& model = models[n];
            const int size = static_cast<int>(model.size());
            // The index is in range for a non-empty array and 0 for an empty one, which is still a
            // valid place to insert.
            const int index = size > 0 ? static_cast<int>(rng() % static_cast<unsigned>(size)) : 0;
            const int count = 1 + static_cast<int>(rng() % 3);
            switch (rng() % 7)
            {
            case 0:
            case 1:
                owned.push_back(std::make_unique<CTestCounted>());
                ASSERT_EQ(a.Add(owned.back().get()), size);
                model.push_back(owned.back().get());
                break;
            case 2:
                owned.push_back(std::make_unique<CTestCounted>());
                // InsertAt with a count puts the same pointer into count consecutive slots, as
                // vector::insert does with a count.
                a.InsertAt(index, owned.back().get(), count);
                model.insert(model.begin() + index, static_cast<size_t>(count), owned.back().get());
                break;
            case 3:
                // RemoveAtNoDelete clamps the count at the end and changes nothing on an empty
                // array, which is why the model is erased only when size > 0; the objects stay
                // alive for owned to delete.
                a.RemoveAtNoDelete(index, count);
                if (size > 0)
                    model.erase(model.begin() + index, model.begin() + std::min(index + count, size));
                break;
            case 4:
                arrays[0].Swap(arrays[1]);
                models[0].swap(models[1]);
                break;
            case 5:
                if (size > 0)
                {
                    ASSERT_EQ(a.Detach(index), model[static_cast<size_t>(index)]);
                    model.erase(model.begin() + index);
                }
                break;
            default:
                // Growth stops at 6 elements; the new slots hold null in both the array and the
                // model.
                if (size + count <= 6)
                {
                    a.SetSize(size + count);
                    model.resize(static_cast<size_t>(size + count), nullptr);
                }
                break;
            }
            for (int k = 0; k < 2; ++k)
            {
                ASSERT_EQ(arrays[k].GetSize(), static_cast<int>(models[k].size()));
                // Iterating with begin and end must walk the same sequence as the model.
                ASSERT_TRUE(std::equal(arrays[k].begin(), arrays[k].end(), models[k].begin()));
                for (int i = 0; i < arrays[k].GetSize(); ++i)
                {
                    ASSERT_EQ(arrays[k].GetAt(i), models[k][static_cast<size_t>(i)]);
                    // Find answers the first slot holding the pointer.
                    const auto first = std::find(models[k].begin(), models[k].end(), arrays[k].GetAt(i));
                    ASSERT_EQ(arrays[k].Find(arrays[k].GetAt(i)), static_cast<int>(first - models[k].begin()));
                }
                const bool bHoldsNull = std::find(models[k].begin(), models[k].end(), nullptr) != models[k].end();
                // Null slots made by SetSize must be found like any other pointer.
                ASSERT_EQ(arrays[k].Find(nullptr) >= 0, bHoldsNull);
            }
            // Every object created in the round is checked, including removed and detached ones,
            // for which Find must answer -1.
            for (const auto& pOwned : owned)
            {
                for (int k = 0; k < 2; ++k)
                {
                    const auto first = std::find(models[k].begin(), models[k].end(), pOwned.get());
                    ASSERT_EQ(arrays[k].Find(pOwned.get()),
                              first == models[k].end() ? -1 : static_cast<int>(first - models[k].begin()));
                }
            }
        }
        // The arrays are emptied without deleting because owned's unique_ptrs delete the objects;
        // RemoveAll would delete them a second time.
        arrays[0].RemoveAllNoDelete();
        arrays[1].RemoveAllNoDelete();
    }
}

TEST(CObArray, EmptyingInlineOrHeapStorageDeletesEachPointerOnce)
{
    LiveCheck check;
    // At even i the shared pointer is added again: with 9 elements it fills slots 0, 2, 4, 6 and 8
    // beside four other objects, yet RemoveAll must delete it only once.
    for (int nElements : {1, 2, 3, 9})
    {
        CObArray a;
        CObject* shared = new CTestCounted;
        a.Add(shared);
        for (int i = 1; i < nElements; ++i)
            a.Add(i % 2 == 0 ? shared : new CTestCounted);
        a.RemoveAll();
        EXPECT_EQ(CTestCounted::s_live, 0) << nElements;
        EXPECT_EQ(a.GetSize(), 0);
        a.Add(new CTestCounted);  // usable again; the destructor deletes it
    }
    // Emptying an empty array, one that never grew and one that did, leaves
    // it as new: its slots fill, spill to the heap and empty again.
    for (int nGrown : {0, 2, 3})
    {
        CObArray a;
        for (int i = 0; i < nGrown; ++i)
            a.Add(new CTestCounted);
        a.RemoveAll();
        // Emptying an array that is already empty must leave it empty and usable.
        a.RemoveAll();
        EXPECT_EQ(a.GetSize(), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(a.Add(new CTestCounted), i) << nGrown;
        EXPECT_EQ(CTestCounted::s_live, 5);
        a.RemoveAll();
        EXPECT_EQ(CTestCounted::s_live, 0) << nGrown;
    }
}

// A fixed store hands freed blocks out again, leaves other sizes and any
// block beyond its count to the heap, and takes back what came from either.
TEST(FixedStore, ReusesItsBlocksAndLeavesTheRestToTheHeap)
{
    // Blocks of 24 bytes, three of them held by the store.
    static CFixedStore<24, 3> store;
    void* a = store.Allocate(24);
    void* b = store.Allocate(24);
    void* c = store.Allocate(24);
    EXPECT_EQ(store.GetBlocksInUse(), 3);
    void* d = store.Allocate(24);  // beyond the count: the heap
    void* e = store.Allocate(40);  // another size: the heap
    EXPECT_EQ(store.GetBlocksInUse(), 3);
    // Writing the full size into every block checks that each one, from the store or from the
    // heap, is large enough.
    for (void* p : {a, b, c, d})
        std::memset(p, 0x5a, 24);
    std::memset(e, 0x5a, 40);
    store.Free(b);
    EXPECT_EQ(store.GetBlocksInUse(), 2);
    // The freed block b is handed out again on the next request of the store's size.
    EXPECT_EQ(store.Allocate(24), b);
    // Free takes blocks from the store, heap blocks of either size, and null; afterwards no store
    // block is in use.
    for (void* p : {a, b, c, d, e, static_cast<void*>(nullptr)})
        store.Free(p);
    EXPECT_EQ(store.GetBlocksInUse(), 0);
}

TEST(CObArray, TypedArrayRefusesOtherClassesWhenLoading)
{
    Bytes good;
    // Two elements, the second of class CTestAlphaChild, which the typed array still accepts and
    // reads with value 2.
    good.w(2).newClass("CTestAlpha").w(1).b(0).newClass("CTestAlphaChild").w(2).b(0);
    {
        CTestAlphaArray a;
        CMemFile file(good.v);
        CArchive ar(&file, CArchive::load);
        a.Serialize(ar);
        ASSERT_EQ(a.GetSize(), 2);
        EXPECT_EQ(a[1]->m_value, 2);  // typed access
    }

    Bytes bad;
    // The second element names CTestBeta, which the typed array rejects with a CArchiveException
    // of cause badClass.
    bad.w(2).newClass("CTestAlpha").w(1).b(0).newClass("CTestBeta").dw(0);
    CTestAlphaArray a;
    CMemFile file(bad.v);
    CArchive ar(&file, CArchive::load);
    try
    {
        a.Serialize(ar);
        FAIL();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(CObArray, LoadingReplacesTheOldContents)
{
    LiveCheck check;
    CObArray a;
    a.Add(new CTestCounted);
    // An archive holding a zero count must leave the array empty, and LiveCheck confirms that the
    // element it held was deleted.
    CMemFile file(Bytes().w(0).v);
    CArchive ar(&file, CArchive::load);
    a.Serialize(ar);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(Collections, ArchiveFormsOfStringAndValueCollections)
{
    CStringArray strings;
    strings.Add("Win in mission 'A' playing as enemy.");
    strings.Add("");
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    CByteArray bytes;
    bytes.Add(0xFE);
    CWordArray words;
    words.Add(0x1234);
    words.Add(0xFFFF);
    CDWordArray dwords;
    dwords.Add(0xDEADBEEF);
    CUIntArray uints;
    uints.Add(7);

    Bytes expected;
    // Expected layout: a count, then each string as a one-byte length and its characters, so the
    // 36-character sentence has 36 as its length and the empty string is a single zero length
    // byte.
    expected.w(2).b(36).raw("Win in mission 'A' playing as enemy.").b(0);
    // The list is written head first, and AddHead put "a" before "b".
    expected.w(2).b(1).raw("a").b(1).raw("b");
    expected.w(1).b(0xFE);
    expected.w(2).w(0x1234).w(0xFFFF);
    expected.w(1).dw(0xDEADBEEF);
    // The CUIntArray element is expected in the same form as the CDWordArray element.
    expected.w(1).dw(7);
    auto stored = StoreBytes(
        [&](CArchive& ar)
        {
            strings.Serialize(ar);
            list.Serialize(ar);
            bytes.Serialize(ar);
            words.Serialize(ar);
            dwords.Serialize(ar);
            uints.Serialize(ar);
        });
    ASSERT_EQ(stored, expected.v);

    CStringArray strings2;
    // The preloaded "old" must be replaced rather than added to, so the loaded size is 2.
    strings2.Add("old");
    CStringList list2;
    CByteArray bytes2;
    CWordArray words2;
    CDWordArray dwords2;
    CUIntArray uints2;
    CMemFile file(stored);
    CArchive ar(&file, CArchive::load);
    strings2.Serialize(ar);
    list2.Serialize(ar);
    bytes2.Serialize(ar);
    words2.Serialize(ar);
    dwords2.Serialize(ar);
    uints2.Serialize(ar);
    // No bytes left shows that each collection reads exactly what it wrote.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
    ASSERT_EQ(strings2.GetSize(), 2);
    EXPECT_EQ(strings2[0], strings[0]);
    EXPECT_EQ(list2.GetHead(), "a");
    EXPECT_EQ(list2.GetTail(), "b");
    EXPECT_EQ(bytes2[0], 0xFE);
    EXPECT_EQ(words2[1], 0xFFFF);
    EXPECT_EQ(dwords2[0], 0xDEADBEEFu);
    EXPECT_EQ(uints2[0], 7u);
}

TEST(Collections, StringContainersAreBoundsSafe)
{
    CStringArray a;
    a.Add("x");
    // Out-of-range reads give an empty string and an out-of-range SetAt is ignored, while
    // ElementAt throws std::out_of_range.
    EXPECT_EQ(a.GetAt(3), "");
    EXPECT_EQ(a[-1], "");
    a.SetAt(5, "ignored");
    EXPECT_EQ(a.GetSize(), 1);
    EXPECT_THROW(a.ElementAt(1), std::out_of_range);
    // Two "w" at 0 give a size of 3; RemoveAt(1, 99) clamps the count and removes up to the end,
    // leaving 1.
    a.InsertAt(0, "w", 2);
    a.RemoveAt(1, 99);
    EXPECT_EQ(a.GetSize(), 1);
    // Append of the array to itself returns 1, the size before the call, and doubles the size.
    EXPECT_EQ(a.Append(a), 1);
    EXPECT_EQ(a.GetSize(), 2);

    CStringList l;
    // On an empty list RemoveHead and GetTail answer an empty string instead of failing.
    EXPECT_EQ(l.RemoveHead(), "");
    EXPECT_EQ(l.GetTail(), "");
    l.AddTail("one");
    l.AddTail("two");
    // Find answers a zero-based position, or -1 when absent; RemoveAt at a position past the end
    // changes nothing.
    EXPECT_EQ(l.Find("two"), 1);
    EXPECT_EQ(l.Find("three"), -1);
    l.RemoveAt(7);
    EXPECT_EQ(l.RemoveTail(), "two");
    EXPECT_EQ(l.GetCount(), 1);

    CWordArray w;
    // An out-of-range read gives 0 and RemoveAt on an empty array is ignored; InsertAt at index 9
    // still adds its two elements.
    EXPECT_EQ(w.GetAt(0), 0);
    w.RemoveAt(0);
    w.InsertAt(9, 3, 2);
    EXPECT_EQ(w.GetSize(), 2);
}
