// The global index map: the matching rule (kind 0 and negative groups match
// any group), moving a group by where its objects are now, closing the gap
// a removed object leaves, and the entry record laid out by hand.
#include "app/ScenarioBytes.h"
#include "hierarchy/GlobalMap.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> CurrentIndices(const CGlobalMap& map)
{
    std::vector<int> indices;
    for (int i = 0; i < map.GetSize(); ++i)
        indices.push_back(map.GetAt(i)->m_nIndex);
    return indices;
}
}  // namespace

TEST(GlobalMap, SearchesFollowTheMatchingRule)
{
    CGlobalMap map;
    map.AddUnits(3, 0, 1, 0, 1);
    map.AddUnits(2, 4, 0, 4, 0);
    map.AddUnits(0, 9, 2, 9, 2);  // adds nothing
    map.AddUnits(-1, 9, 2, 9, 2);
    ASSERT_EQ(map.GetSize(), 5);
    const struct
    {
        int nIndex, nGroup, nKind, nExpected;
    } cases[] = {
        {2, 0, 1, 2},     // the third entry
        {2, -1, 1, 2},    // a negative group matches any
        {2, 5, 1, -1},    // another group does not
        {2, 0, 2, -1},    // nor another kind
        {1, 77, 0, 4},    // kind 0 ignores the group
        {1, -99, 0, 4},
        {3, 0, 1, -1},    // no such index
    };
    for (const auto& c : cases)
    {
        const CGlobalIndex* pFound = map.FindByFirst(c.nIndex, c.nGroup, c.nKind);
        const CGlobalIndex* pExpected = c.nExpected >= 0 ? map.GetAt(c.nExpected) : nullptr;
        EXPECT_EQ(pFound, pExpected) << c.nIndex << "," << c.nGroup << "," << c.nKind;
        EXPECT_EQ(map.FindByCurrent(c.nIndex, c.nGroup, c.nKind), pExpected);
    }
    // An entry's unset group matches any group asked for.
    map.GetAt(0)->m_nFirstGroup = -99;
    EXPECT_EQ(map.FindByFirst(0, 3, 1), map.GetAt(0));

    CGlobalMap empty;
    EXPECT_EQ(empty.FindByFirst(0, 0, 0), nullptr);
    empty.CloseGap(0, 0, 0);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(GlobalMap, MovingAGroupTwiceByCurrentFollowsTheObjects)
{
    CGlobalMap map;
    map.AddUnits(2, 0, 1, 0, 1);
    map.MoveGroup(2, 0, 1, 3, 2, TRUE);
    map.MoveGroup(3, 3, 2, 0, 0, TRUE);  // index 2 is absent: skipped
    for (int i = 0; i < 2; ++i)
    {
        const CGlobalIndex* pEntry = map.FindByFirst(i, 0, 1);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(pEntry->m_nIndex, i);
        EXPECT_EQ(pEntry->m_nGroup, 0);
        EXPECT_EQ(pEntry->m_nKind, 0);
    }
    // By first triple the objects are still found where they began.
    map.MoveGroup(1, 0, 1, 5, 2, FALSE);
    EXPECT_EQ(map.GetAt(0)->m_nGroup, 5);
    EXPECT_EQ(map.GetAt(1)->m_nKind, 0);
}

TEST(GlobalMap, ClosingTheGapMovesTheRemovedIndexAndThoseAboveDown)
{
    CGlobalMap map;
    map.AddUnits(3, 0, 1, 0, 1);
    map.AddUnits(2, 1, 1, 1, 1);  // another group of the kind stays
    map.AddUnits(2, 0, 2, 0, 2);  // another kind stays
    map.CloseGap(1, 0, 1);
    EXPECT_EQ(CurrentIndices(map), (std::vector<int>{0, 0, 1, 0, 1, 0, 1}));

    // The unset group counts as the group; kind 0 closes across groups.
    CGlobalMap own;
    own.AddUnits(2, 0, 0, 0, 0);
    own.AddUnits(2, 3, 0, 3, 0);
    own.GetAt(0)->m_nGroup = -99;
    own.CloseGap(0, 8, 0);
    EXPECT_EQ(CurrentIndices(own), (std::vector<int>{-1, 0, -1, 0}));
}

TEST(GlobalMap, AnEntryIsSixWordsReadBackSignExtended)
{
    CScenarioBytes b;
    b.Word(2).Word(0xFFFF).Word(1).Word(3).Word(0xFF9D).Word(0);
    CGlobalIndex entry;
    {
        const std::vector<BYTE> bytes = b.Get();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        entry.Serialize(ar);
    }
    EXPECT_EQ(entry.m_nFirstIndex, 2);
    EXPECT_EQ(entry.m_nFirstGroup, -1);
    EXPECT_EQ(entry.m_nFirstKind, 1);
    EXPECT_EQ(entry.m_nIndex, 3);
    EXPECT_EQ(entry.m_nGroup, -99);
    EXPECT_EQ(entry.m_nKind, 0);
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    entry.Serialize(ar);
    ar.Close();
    EXPECT_EQ(out.GetData(), b.Get());

    const CGlobalIndex fresh;
    EXPECT_EQ(fresh.m_nFirstIndex, -99);
    EXPECT_EQ(fresh.m_nKind, -99);
}

// The searches against the matching rule walked plainly, over random maps
// whose entries repeat triples, hold unset groups and kind 0 in several
// groups, and change behind the map's back between searches.
TEST(GlobalMap, IndexedSearchesAnswerAsAPlainWalk)
{
    const auto walk = [](const CGlobalMap& map, BOOL bFirst, int nIndex, int nGroup, int nKind) -> const CGlobalIndex*
    {
        for (int i = 0; i < map.GetSize(); ++i)
        {
            const CGlobalIndex* p = map.GetAt(i);
            if (bFirst ? p->MatchesFirst(nIndex, nGroup, nKind) : p->MatchesCurrent(nIndex, nGroup, nKind))
                return p;
        }
        return nullptr;
    };
    unsigned seed = 12345;
    const auto next = [&seed](int n)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    const int groups[] = {0, 1, 2, -99, -1};
    const auto group = [&] { return groups[next(5)]; };
    for (int nMap = 0; nMap < 40; ++nMap)
    {
        CGlobalMap map;
        const int nEntries = next(60);
        for (int i = 0; i < nEntries; ++i)
            map.Add(new CGlobalIndex(next(20), group(), next(3), next(20), group(), next(3)));
        for (int nSearch = 0; nSearch < 400; ++nSearch)
        {
            if (nEntries > 0 && next(10) == 0)
                map.GetAt(next(nEntries))->SetCurrent(next(20), group(), next(3));
            const int nIndex = next(22);
            const int nGroup = group();
            const int nKind = next(3);
            ASSERT_EQ(map.FindByFirst(nIndex, nGroup, nKind), walk(map, TRUE, nIndex, nGroup, nKind))
                << nMap << ": " << nIndex << "," << nGroup << "," << nKind;
            ASSERT_EQ(map.FindByCurrent(nIndex, nGroup, nKind), walk(map, FALSE, nIndex, nGroup, nKind))
                << nMap << ": " << nIndex << "," << nGroup << "," << nKind;
        }
    }
}

// A search told where it found the triple before answers as the plain
// search does, whether the place given is right, stale or wrong, and says
// where it found the entry.
TEST(GlobalMap, SearchesFromARememberedPlaceAnswerAsThePlainSearch)
{
    CGlobalMap map;
    map.AddUnits(4, 0, 1, 0, 2);
    map.AddUnits(3, -99, 0, -99, 0);
    const struct
    {
        int nPlace, nIndex, nGroup, nKind, nExpected;
    } cases[] = {
        {2, 2, 0, 1, 2},    // the right place
        {-1, 2, 0, 1, 2},   // none yet
        {0, 3, 0, 1, 3},    // another entry's place
        {99, 3, 0, 1, 3},   // outside the map
        {5, 1, 7, 0, 5},    // kind 0 ignores the group
        {3, 3, 1, 1, -1},   // the group differs
        {1, 9, 0, 1, -1},   // no such index
    };
    for (const auto& c : cases)
    {
        int nPlace = c.nPlace;
        const CGlobalIndex* pExpected = c.nExpected >= 0 ? map.GetAt(c.nExpected) : nullptr;
        EXPECT_EQ(map.FindByFirstNear(nPlace, c.nIndex, c.nGroup, c.nKind), pExpected) << c.nIndex << "," << c.nKind;
        EXPECT_EQ(nPlace, c.nExpected);
        EXPECT_EQ(map.FindByFirstNear(nPlace, c.nIndex, c.nGroup, c.nKind), pExpected);
    }
    // Current triples (kind 2 for the first four).
    int nPlace = 3;
    EXPECT_EQ(map.FindByCurrentNear(nPlace, 3, 0, 2), map.GetAt(3));
    // An entry removed before the place remembered moves the answer down.
    map.RemoveAt(1);
    nPlace = 3;
    EXPECT_EQ(map.FindByCurrentNear(nPlace, 3, 0, 2), map.GetAt(2));
    EXPECT_EQ(nPlace, 2);
    EXPECT_EQ(map.FindByCurrentNear(nPlace, 1, 0, 2), nullptr);
    EXPECT_EQ(nPlace, -1);
    // A triple held twice: the first entry is the answer wherever the
    // search is told to look.
    map.Add(new CGlobalIndex(0, 0, 1, 0, 0, 2));
    nPlace = map.GetSize() - 1;
    EXPECT_EQ(map.FindByCurrentNear(nPlace, 0, 0, 2), map.GetAt(0));
    EXPECT_EQ(nPlace, 0);
}
