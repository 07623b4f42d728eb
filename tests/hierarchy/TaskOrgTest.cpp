// Task-organisation lists: no duplicates (plain entries by their two words,
// named entries by name, through the list's own finders), copies, the
// keyboard-group store and the archive forms, laid out here by hand.
#include "hierarchy/TaskOrg.h"
#include "../app/ScenarioBytes.h"
#include "hierarchy/HierarchyArray.h"
#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
CHierarchyTaskOrg* Named(const char* name, int nUnit = 0, int nArray = 0)
{
    auto* p = new CHierarchyTaskOrg;
    p->m_strName = name;
    p->m_nUnit = nUnit;
    p->m_nArray = nArray;
    return p;
}

// "kind:unit:array[:name]" for each entry, in list order.
std::vector<std::string> Describe(const CTaskOrgArray& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CTaskOrg* p = list.GetAt(i);
        std::string text =
            std::to_string(p->GetType()) + ":" + std::to_string(p->m_nUnit) + ":" + std::to_string(p->m_nArray);
        if (p->GetType() == TASKORG_KIND_NAMED)
            text += std::string(":") + static_cast<const CHierarchyTaskOrg*>(p)->m_strName.GetString();
        entries.push_back(text);
    }
    return entries;
}

std::vector<BYTE> Store(CObject& object)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return file.Detach();
}

void Load(CObject& object, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
}

// One stored group: the list (group id 3) holding unit 5 of array 0, the
// platoon "1st Platoon" and unit -2 of array 1.
CScenarioBytes GroupsFileBytes()
{
    CScenarioBytes b;
    b.Word(1);                                               // one list
    b.Word(0xFFFF).Word(1).Word(13).Chars("CTaskOrgArray");  // class 1, list 2
    b.Word(3);                                               // three entries
    b.Word(0xFFFF).Word(1).Word(8).Chars("CTaskOrg");        // class 3, entry 4
    b.Word(5).Word(0);
    b.Word(0xFFFF).Word(1).Word(17).Chars("CHierarchyTaskOrg");  // class 5, entry 6
    b.Word(0).Word(0).Str("1st Platoon");
    b.Word(0x8003);  // a further CTaskOrg
    b.Word(0xFFFE).Word(1);
    b.Word(3);  // the group id
    return b;
}

CTaskOrgArray* MakeGroup(int nId, int nSide)
{
    auto* pList = new CTaskOrgArray;
    pList->m_nId = nId;
    pList->m_nSide = nSide;
    return pList;
}

// A level that names units by unit index alone, as a list over one array.
class CUnitIndexList : public CTaskOrgArray
{
public:
    int FindTaskOrg(int nUnit, int) const override
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            if (GetAt(i)->GetType() == TASKORG_KIND_UNIT && GetAt(i)->m_nUnit == nUnit)
                return i;
        }
        return kUnset;
    }
    int FindHierarchyTaskOrg(const CString& strName) const override
    {
        return strName == "Reserved" ? 0 : CTaskOrgArray::FindHierarchyTaskOrg(strName);
    }
};
}  // namespace

TEST(TaskOrg, AddUniqueRefusesDuplicatesWithUnset)
{
    CTaskOrgArray list;
    EXPECT_EQ(list.m_nId, TASKORG_NO_GROUP);
    EXPECT_EQ(list.m_nSide, 0);

    struct Case
    {
        CTaskOrg* pEntry;
        int nAnswer;
    };
    CTaskOrg* pSecondUnit = new CTaskOrg(2, 0);
    CTaskOrg* pSameUnit = new CTaskOrg(2, 0);
    CTaskOrg* pOtherArray = new CTaskOrg(2, 1);
    CHierarchyTaskOrg* pSameWords = Named("2nd Platoon", 2, 0);
    CHierarchyTaskOrg* pSameName = Named("2nd Platoon", 7, 7);
    CHierarchyTaskOrg* pOtherCase = Named("2ND PLATOON");
    const Case cases[] = {
        {new CTaskOrg(1, 0), 0}, {pSecondUnit, 1}, {pSameUnit, kUnset},
        {pOtherArray, 2},        {pSameWords, 3},  // a named and a plain entry never collide
        {pSameName, kUnset},     {pOtherCase, 4},  // names compare exactly
        {nullptr, kUnset},
    };
    for (const Case& c : cases)
    {
        const int answer = list.AddUnique(c.pEntry);
        EXPECT_EQ(answer, c.nAnswer) << (c.pEntry ? Describe(list).size() : 0);
        if (answer == kUnset)
            delete c.pEntry;  // the caller keeps a refused entry
    }
    EXPECT_EQ(Describe(list),
              (std::vector<std::string>{"0:1:0", "0:2:0", "0:2:1", "1:2:0:2nd Platoon", "1:0:0:2ND PLATOON"}));
    EXPECT_EQ(list.FindTaskOrg(2, 1), 2);
    EXPECT_EQ(list.FindTaskOrg(3, 0), kUnset);
    EXPECT_EQ(list.FindHierarchyTaskOrg("2nd Platoon"), 3);
    EXPECT_EQ(list.FindHierarchyTaskOrg("3rd Platoon"), kUnset);
}

TEST(TaskOrg, AddUniqueAsksTheListsOwnFinders)
{
    CUnitIndexList list;
    ASSERT_EQ(list.AddUnique(new CTaskOrg(5, 0)), 0);
    CTaskOrg* pOtherArray = new CTaskOrg(5, 3);
    EXPECT_EQ(list.AddUnique(pOtherArray), kUnset);
    delete pOtherArray;
    CHierarchyTaskOrg* pReserved = Named("Reserved");
    EXPECT_EQ(list.AddUnique(pReserved), kUnset);
    delete pReserved;
    EXPECT_EQ(list.AddUnique(Named("A Company")), 1);
    // An element joins the list as AddUnique would take its plain entry:
    // refused by the list's own finder, else appended as a unit entry.
    CHierarchyElement element;
    element.m_nUnit = 5;
    element.m_nArray = 4;
    EXPECT_EQ(element.AddToTaskOrg(&list), 1);
    EXPECT_EQ(list.GetSize(), 2);
    element.m_nUnit = 6;
    EXPECT_EQ(element.AddToTaskOrg(&list), 1);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(2)->GetType(), TASKORG_KIND_UNIT);
    EXPECT_EQ(list.GetAt(2)->m_nUnit, 6);
    EXPECT_EQ(list.GetAt(2)->m_nArray, 4);
    EXPECT_FALSE(list.GetAt(2)->IsKindOf(RUNTIME_CLASS(CHierarchyElement)));
}

TEST(TaskOrg, CopiesAreFreshEntriesInOrderWithoutDuplicates)
{
    CTaskOrgArray source;
    source.m_nId = 4;
    source.m_nSide = 2;
    source.Add(new CTaskOrg(3, 1));
    source.Add(Named("Recon"));
    source.Add(new CTaskOrg(3, 1));  // a duplicate that bypassed AddUnique
    auto* pElement = new CHierarchyElement;
    pElement->m_nUnit = 8;
    pElement->m_strName = "Tank 8";
    source.Add(pElement);
    source.Add(Named("Recon", 9, 9));

    const CTaskOrgArray copy(source);
    EXPECT_EQ(copy.m_nId, 4);
    EXPECT_EQ(copy.m_nSide, 2);
    // An element counts as a plain entry and is copied as one.
    EXPECT_EQ(Describe(copy), (std::vector<std::string>{"0:3:1", "1:0:0:Recon", "0:8:0"}));
    for (int i = 0; i < copy.GetSize(); ++i)
    {
        EXPECT_NE(copy.GetAt(i), source.GetAt(i));
        EXPECT_FALSE(copy.GetAt(i)->IsKindOf(RUNTIME_CLASS(CHierarchyElement)));
    }

    CTaskOrgArray target;
    target.AddUnique(new CTaskOrg(8, 0));
    target.AppendCopies(source);
    EXPECT_EQ(Describe(target), (std::vector<std::string>{"0:8:0", "0:3:1", "1:0:0:Recon"}));
}

// A list emptied with RecycleAll is what a new list is, and the plain
// entries it hands out again through NewEntry are what new entries are:
// the same words, kinds and markers, in the same order, refused duplicates
// included. Named entries and elements are not handed out again.
TEST(TaskOrg, RecycledEntriesAreWhatNewEntriesAre)
{
    const std::vector<std::pair<int, int>> rounds[] = {
        {{3, 1}, {4, 0}, {3, 1}, {9, 2}},
        {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {5, 0}, {9, 9}},
        {{1, 1}},
    };
    CTaskOrgArray recycled;
    std::vector<const CTaskOrg*> handedOut;
    size_t nReused = 0;
    for (const auto& round : rounds)
    {
        CTaskOrgArray fresh;
        for (const auto& [nUnit, nArray] : round)
        {
            auto* pNew = new CTaskOrg(nUnit, nArray);
            if (fresh.AddUnique(pNew) == kUnset)
                delete pNew;
            CTaskOrg* pEntry = recycled.NewEntry(nUnit, nArray);
            nReused += std::count(handedOut.begin(), handedOut.end(), pEntry) > 0 ? 1 : 0;
            handedOut.push_back(pEntry);
            if (recycled.AddUnique(pEntry) == kUnset)
                recycled.Recycle(pEntry);
        }
        recycled.AddUnique(Named("Recon"));
        fresh.AddUnique(Named("Recon"));
        EXPECT_EQ(Describe(recycled), Describe(fresh));
        for (int i = 0; i < fresh.GetSize(); ++i)
        {
            EXPECT_EQ(recycled.GetAt(i)->GetType(), fresh.GetAt(i)->GetType());
            EXPECT_EQ(recycled.GetAt(i)->IsMarkerLoaded(), fresh.GetAt(i)->IsMarkerLoaded());
            EXPECT_EQ(recycled.GetAt(i)->IsNatoMarker(), fresh.GetAt(i)->IsNatoMarker());
        }
        auto* pElement = new CHierarchyElement;
        pElement->m_nUnit = 77;
        recycled.Add(pElement);
        recycled.m_nId = 3;
        recycled.m_nSide = 2;
        recycled.RecycleAll();
        EXPECT_EQ(recycled.GetSize(), 0);
        EXPECT_EQ(recycled.m_nId, CTaskOrgArray().m_nId);
        EXPECT_EQ(recycled.m_nSide, CTaskOrgArray().m_nSide);
    }
    EXPECT_GT(nReused, 0u) << "entries let go of serve again";
}

// A platoon's unit list, filled into a fresh plain list without a search
// for a unit no earlier one may match, is what its available elements give
// one by one through AddToTaskOrg: the same entries in the same order, a
// repeated unit once, for units whose words fold onto the same bit too, on
// lists of every kind and fullness, with and without the platoon's name.
TEST(TaskOrg, APlatoonsUnitListIsWhatItsElementsAddOneByOne)
{
    struct SElement
    {
        int nUnit;
        int nArray;
        bool bAvailable;
    };
    struct SCase
    {
        const char* what;
        std::vector<SElement> elements;
    };
    const SCase cases[] = {
        {"five distinct units", {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}}},
        {"a unit named twice", {{7, 0, true}, {8, 0, true}, {7, 0, true}}},
        {"the same unit in another array", {{7, 0, true}, {7, 1, true}, {7, 1, true}}},
        // 0 and 64 fold onto one bit, as do 1 in array 0 and 32 in array 1
        // (1 + 31 = 32): the search decides.
        {"units folding onto one bit", {{0, 0, true}, {64, 0, true}, {1, 0, true}, {0, 1, true}, {64, 0, true}}},
        {"unset and negative words", {{-99, -99, true}, {-1, 0, true}, {-99, -99, true}, {2147483647, 5, true}}},
        {"unavailable elements left out", {{1, 0, false}, {2, 0, true}, {1, 0, true}, {2, 0, false}}},
        {"none available", {{1, 0, false}}},
        {"no elements", {}},
    };
    for (const SCase& c : cases)
    {
        CHierarchyPlatoon platoon;
        platoon.m_strName = "1st Platoon";
        platoon.m_nSide = 1;
        for (const SElement& e : c.elements)
        {
            auto* pElement = new CHierarchyElement;
            pElement->m_nUnit = e.nUnit;
            pElement->m_nArray = e.nArray;
            pElement->m_bDestroyed = e.bAvailable ? FALSE : TRUE;
            platoon.Add(pElement);
        }
        // The plain road: each available element adds itself.
        auto plainFill = [&](CTaskOrgArray& list, BOOL bWithName)
        {
            list.m_nSide = platoon.m_nSide;
            if (bWithName && list.FindHierarchyTaskOrg(platoon.m_strName) == kUnset)
                list.AddUnique(Named("1st Platoon"));
            for (int i = 0; i < platoon.GetSize(); ++i)
            {
                if (platoon.GetElement(i)->IsAvailable())
                    platoon.GetElement(i)->AddToTaskOrg(&list);
            }
        };
        for (const BOOL bWithName : {FALSE, TRUE})
        {
            const std::string what = std::string(c.what) + (bWithName ? ", named" : "");
            CTaskOrgArray fresh;
            CTaskOrgArray plain;
            EXPECT_EQ(platoon.FillUnitList(&fresh, bWithName), 1) << what;
            plainFill(plain, bWithName);
            EXPECT_EQ(Describe(fresh), Describe(plain)) << what;
            EXPECT_EQ(fresh.m_nSide, 1) << what;

            // A list emptied for the next pass fills the same again.
            CTaskOrgArray recycled;
            for (int nPass = 0; nPass < 2; ++nPass)
            {
                recycled.RecycleAll();
                platoon.FillUnitList(&recycled, bWithName);
                EXPECT_EQ(Describe(recycled), Describe(plain)) << what << ", pass " << nPass;
            }

            // A list that already holds entries, and a list with finders of
            // its own, take the road of each element.
            CTaskOrgArray held;
            CTaskOrgArray heldPlain;
            for (CTaskOrgArray* pList : {&held, &heldPlain})
            {
                pList->Add(new CTaskOrg(7, 0));
                pList->Add(Named("Recon", 2, 0));
            }
            platoon.FillUnitList(&held, bWithName);
            plainFill(heldPlain, bWithName);
            EXPECT_EQ(Describe(held), Describe(heldPlain)) << what;

            CUnitIndexList own;
            CUnitIndexList ownPlain;
            platoon.FillUnitList(&own, bWithName);
            plainFill(ownPlain, bWithName);
            EXPECT_EQ(Describe(own), Describe(ownPlain)) << what;
        }
    }
}

TEST(TaskOrg, GroupStoreReplacesByIdAndFindsByIdWithUnset)
{
    CTaskOrgArrayArray groups;
    EXPECT_EQ(groups.FindById(1), kUnset);
    EXPECT_EQ(groups.SetList(MakeGroup(1, 0)), 0);
    EXPECT_EQ(groups.SetList(MakeGroup(2, 0)), 1);
    CTaskOrgArray* pNew = MakeGroup(1, 0);
    pNew->AddUnique(new CTaskOrg(6, 0));
    // The old group 1 goes; the new one comes last.
    EXPECT_EQ(groups.SetList(pNew), 1);
    ASSERT_EQ(groups.GetSize(), 2);
    EXPECT_EQ(groups.GetAt(0)->m_nId, 2);
    EXPECT_EQ(groups.FindById(1), 1);
    EXPECT_EQ(groups.GetAt(1), pNew);
    // Handing in the list already held keeps it.
    EXPECT_EQ(groups.SetList(pNew), 1);
    EXPECT_EQ(groups.GetAt(1)->GetSize(), 1);
    EXPECT_EQ(groups.SetList(nullptr), kUnset);
    EXPECT_EQ(groups.FindById(TASKORG_NO_GROUP), kUnset);
}

TEST(TaskOrg, StoringTheGroupsWritesTheOwnSideOnlyAndKeepsTheOthers)
{
    CTaskOrgArrayArray groups;
    CTaskOrgArray* pEnemy = MakeGroup(4, 1);
    pEnemy->AddUnique(new CTaskOrg(1, 1));
    groups.Add(pEnemy);
    CTaskOrgArray* pOwn = MakeGroup(3, 0);
    pOwn->AddUnique(new CTaskOrg(5, 0));
    pOwn->AddUnique(Named("1st Platoon"));
    pOwn->AddUnique(new CTaskOrg(-2, 1));
    groups.Add(pOwn);

    EXPECT_EQ(Store(groups), GroupsFileBytes().Get());
    // Both groups are still there, as they were.
    ASSERT_EQ(groups.GetSize(), 2);
    EXPECT_EQ(groups.GetAt(0), pEnemy);
    EXPECT_EQ(groups.GetAt(0)->m_nSide, 1);
    EXPECT_EQ(groups.GetAt(1), pOwn);
    // And stored again, the same bytes.
    EXPECT_EQ(Store(groups), GroupsFileBytes().Get());
}

TEST(TaskOrg, GroupsReadBackFromTheirBytes)
{
    CTaskOrgArrayArray groups;
    Load(groups, GroupsFileBytes().Get());
    ASSERT_EQ(groups.GetSize(), 1);
    const CTaskOrgArray* pList = groups.GetAt(0);
    EXPECT_EQ(pList->m_nId, 3);
    EXPECT_EQ(pList->m_nSide, 0);
    EXPECT_EQ(Describe(*pList), (std::vector<std::string>{"0:5:0", "1:0:0:1st Platoon", "0:-2:1"}));
    EXPECT_EQ(Store(groups), GroupsFileBytes().Get());
}

TEST(TaskOrg, ACutFileLeavesTheGroupsAsTheyWere)
{
    const std::vector<BYTE> whole = GroupsFileBytes().Get();
    for (size_t cut : {size_t(1), size_t(10), whole.size() / 2, whole.size() - 1})
    {
        CTaskOrgArrayArray groups;
        groups.SetList(MakeGroup(7, 0));
        groups.GetAt(0)->AddUnique(new CTaskOrg(1, 0));
        const std::vector<BYTE> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_THROW(Load(groups, bytes), CArchiveException) << cut;
        ASSERT_EQ(groups.GetSize(), 1) << cut;
        EXPECT_EQ(groups.GetAt(0)->m_nId, 7);
        EXPECT_EQ(groups.GetAt(0)->GetSize(), 1);
    }

    // A list on its own: the group id missing at the end.
    CScenarioBytes list;
    list.Word(1).Word(0xFFFF).Word(1).Word(8).Chars("CTaskOrg").Word(4).Word(0);
    CTaskOrgArray kept;
    kept.m_nId = 2;
    kept.AddUnique(new CTaskOrg(9, 0));
    EXPECT_THROW(Load(kept, list.Get()), CArchiveException);
    EXPECT_EQ(kept.m_nId, 2);
    EXPECT_EQ(Describe(kept), (std::vector<std::string>{"0:9:0"}));
}
