// The units component's passes of one game-loop pass after movement: the
// contact lists, the detection sweep, the direct-fire pass and the
// indirect-fire choices of the computer's sides, and the work a unit's move
// step hands back in its event mask.
//
// In a network game only the own side (kind 0) detects and fires here; the
// peer's units change through the records it sends, and lists 2 to 4 stay
// empty. List 1 stays empty there too: kind 2 holds the team-mates' units.

#include "net/MultiplayerSession.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitRefArray.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// A kind's array by its place in the list (kind 0: the own array).
CUnitArray* ArrayAt(const CKDRUnits& units, int nKind, int nArray) { return units.GetArrayOfKind(nKind, nArray); }

// The contact lists by pair of observing and target kind.
enum ContactList
{
    OWN_SEES_OPPOSING = 0,
    OWN_SEES_NEUTRAL = 1,
    OPPOSING_SEES_OWN = 2,
    OPPOSING_SEES_NEUTRAL = 3,
    NEUTRAL_SEES_OPPOSING = 4
};

// How many units the arrays of some kinds hold and how many arrays they
// make: what a sweep over them can list at most.
struct SSweepReach
{
    int nUnits = 0;
    int nArrays = 0;
};

SSweepReach ReachOf(const CKDRUnits& units, std::initializer_list<int> kinds)
{
    SSweepReach reach;
    for (const int nKind : kinds)
    {
        for (int j = 0; j < units.GetArrayCount(nKind); ++j)
        {
            if (const CUnitArray* pArray = ArrayAt(units, nKind, j))
            {
                reach.nUnits += pArray->GetSize();
                ++reach.nArrays;
            }
        }
    }
    return reach;
}

// Every observer's own list made room for whatever its sweep can list.
void MakeRoom(CUnitArray* pObservers, SSweepReach reach)
{
    for (int i = 0; pObservers != nullptr && i < pObservers->GetSize(); ++i)
    {
        if (CUnit* pUnit = pObservers->GetAt(i))
            pUnit->m_pContacts->Reserve(reach.nUnits, reach.nArrays);
    }
}

BOOL IsNetworkGame()
{
    const CPlayService* pPlay = GetPlayService();
    return pPlay != nullptr && pPlay->IsNetworkGame();
}

// One side's place in the direct-fire pass: the array and unit whose turn
// is next.
struct CFireCursor
{
    int nKind;
    int nArray = 0;
    int nUnit = 0;
    BOOL bDone = FALSE;
};
}  // namespace

void CKDRUnits::ResetContactLists(CUnitRefArray*& pFirst, CUnitRefArray*& pSecond)
{
    for (CUnitRefArray* pList : m_pContacts)
        pList->RemoveAll();
    pFirst = m_pContacts[OWN_SEES_OPPOSING];
    pSecond = m_pContacts[OWN_SEES_NEUTRAL];
}

void CKDRUnits::DetectAll(CKDRGameMap* pMap, CKDRDatabase* pDatabase, CSmokeArray* pSmoke, float fLightFactor)
{
    // The lists are given room for every unit they can list before the
    // sweep: contacts come and go from pass to pass (a target seen only
    // once it has fired, a unit that was hidden), and a list that met more
    // of them than ever before would otherwise grow in the middle of a
    // battle.
    const SSweepReach opposing = ReachOf(*this, {1});
    const SSweepReach neutral = ReachOf(*this, {2});
    const SSweepReach own = ReachOf(*this, {0});
    m_pContacts[OWN_SEES_OPPOSING]->Reserve(opposing.nUnits, opposing.nArrays);
    m_pContacts[OWN_SEES_NEUTRAL]->Reserve(neutral.nUnits, neutral.nArrays);
    // The player's contacts and the ones shown, whose storage trades places
    // whenever they differ: both lists given room at once.
    const auto nShowable = static_cast<size_t>(opposing.nUnits + neutral.nUnits);
    m_sweptContacts.reserve(nShowable);
    m_shownContacts.reserve(nShowable);
    MakeRoom(ArrayAt(*this, 0, 0), ReachOf(*this, {1, 2}));
    if (!IsNetworkGame())
    {
        m_pContacts[OPPOSING_SEES_OWN]->Reserve(own.nUnits, own.nArrays);
        m_pContacts[OPPOSING_SEES_NEUTRAL]->Reserve(neutral.nUnits, neutral.nArrays);
        m_pContacts[NEUTRAL_SEES_OPPOSING]->Reserve(opposing.nUnits, opposing.nArrays);
        const SSweepReach seenByOpposing = ReachOf(*this, {2, 0});
        for (int i = 0; i < GetArrayCount(1); ++i)
            MakeRoom(ArrayAt(*this, 1, i), seenByOpposing);
        for (int i = 0; i < GetArrayCount(2); ++i)
            MakeRoom(ArrayAt(*this, 2, i), opposing);
    }

    // The arrays are asked for again before each use: a message served
    // between observers may have changed them.
    auto detect = [&](CUnitArray* pObservers, int nTargetKind, int nList)
    {
        for (int j = 0; pObservers != nullptr && j < GetArrayCount(nTargetKind); ++j)
            pObservers->DetectAgainst(j, ArrayAt(*this, nTargetKind, j), m_pContacts[nList], pMap, pDatabase, pSmoke,
                                      fLightFactor, nTargetKind);
    };
    // The own side looks only at the other sides: a team-mate's units are
    // friends, never its contacts.
    if (CUnitArray* pOwn = ArrayAt(*this, 0, 0))
    {
        pOwn->ResetContacts();
        detect(pOwn, 1, OWN_SEES_OPPOSING);
        if (!IsOfPlayersSide(UNIT_KIND_NEUTRAL))
            detect(ArrayAt(*this, 0, 0), 2, OWN_SEES_NEUTRAL);
    }
    NoteContactsSwept();
    if (IsNetworkGame())
        return;
    for (int i = 0; i < GetArrayCount(2); ++i)
    {
        CUnitArray* pNeutral = ArrayAt(*this, 2, i);
        if (pNeutral == nullptr)
            continue;
        pNeutral->ResetContacts();
        detect(pNeutral, 1, NEUTRAL_SEES_OPPOSING);
    }
    for (int i = 0; i < GetArrayCount(1); ++i)
    {
        CUnitArray* pOpposing = ArrayAt(*this, 1, i);
        if (pOpposing == nullptr)
            continue;
        pOpposing->ResetContacts();
        detect(pOpposing, 2, OPPOSING_SEES_NEUTRAL);
        if (CUnitArray* pOwn = ArrayAt(*this, 0, 0); pOwn != nullptr && ArrayAt(*this, 1, i) != nullptr)
            ArrayAt(*this, 1, i)->DetectAgainst(0, pOwn, m_pContacts[OPPOSING_SEES_OWN], pMap, pDatabase, pSmoke,
                                                fLightFactor, 0);
    }
}

void CKDRUnits::NoteContactsSwept()
{
    // The player sees lists 0 and 1 only; their order follows the target
    // values and ranges, which change without changing what is drawn.
    m_sweptContacts.clear();
    for (const int nList : {OWN_SEES_OPPOSING, OWN_SEES_NEUTRAL})
    {
        for (int i = 0; i < m_pContacts[nList]->GetSize(); ++i)
        {
            if (const CUnitRef* pRef = m_pContacts[nList]->GetAt(i))
                m_sweptContacts.push_back({pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide, pRef->m_bUnidentified});
        }
    }
    std::sort(m_sweptContacts.begin(), m_sweptContacts.end());
    if (m_sweptContacts != m_shownContacts)
    {
        m_shownContacts.swap(m_sweptContacts);
        NoteMapChanged();
    }
}

void CKDRUnits::DirectFirePass(CKDRGameMap* /*pMap*/, CKDRDatabase* pDatabase, CKDRObstacles* /*pObstacles*/,
                               CKDRHoles* /*pHoles*/)
{
    const BOOL bNetwork = IsNetworkGame();
    CFireCursor cursors[3] = {{0}, {2}, {1}};
    cursors[1].bDone = bNetwork;
    cursors[2].bDone = bNetwork;

    // One turn of a side: its next unit engages. Empty arrays and empty
    // slots take no turn; a side past its last unit is done.
    auto takeTurn = [&](CFireCursor& cursor) {
        while (!cursor.bDone)
        {
            CUnitArray* pArray = ArrayAt(*this, cursor.nKind, cursor.nArray);
            if (pArray == nullptr)
            {
                cursor.bDone = TRUE;
                return;
            }
            if (cursor.nUnit >= pArray->GetSize())
            {
                if (cursor.nKind == 0)
                    cursor.bDone = TRUE;
                ++cursor.nArray;
                cursor.nUnit = 0;
                continue;
            }
            const int nUnit = cursor.nUnit++;
            if (CUnit* pUnit = pArray->GetAt(nUnit))
            {
                pUnit->Engage(nUnit, cursor.nKind == 0 ? 0 : cursor.nArray, this, pDatabase);
                return;
            }
        }
    };
    while (!cursors[0].bDone || !cursors[1].bDone || !cursors[2].bDone)
    {
        for (CFireCursor& cursor : cursors)
            takeTurn(cursor);
    }

    CPlayService* pPlay = GetPlayService();
    if (bNetwork && pPlay->IsPlayingEnemySide())
        pPlay->GetSession()->ProcessMessages();
}

void CKDRUnits::ProcessIndirectFire(CKDRDatabase* pDatabase)
{
    // Only the computer's sides choose here: the player's side, team-mates
    // included, fires as its players order.
    for (const int nKind : {2, 1})
    {
        if (IsOfPlayersSide(nKind))
            continue;
        for (int i = 0; i < GetArrayCount(nKind); ++i)
        {
            CUnitArray* pArray = ArrayAt(*this, nKind, i);
            for (int j = 0; pArray != nullptr && j < pArray->GetSize(); ++j)
            {
                if (CUnit* pUnit = pArray->GetAt(j))
                    ProcessUnitIndirectFire(nKind, pUnit, pDatabase);
            }
        }
    }
}

void CKDRUnits::ProcessUnitIndirectFire(int nKind, CUnit* pUnit, CKDRDatabase* pDatabase)
{
    if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried() || !pUnit->IsReadyForFireMission(pDatabase))
        return;
    auto scan = [&](const CUnitRefArray* pList) {
        for (int i = 0; i < pList->GetSize(); ++i)
        {
            const CUnitRef* pRef = pList->GetAt(i);
            CUnit* pTarget = GetUnit(pRef->m_nUnit, pRef->m_nArray, pRef->m_nSide);
            if (pTarget != nullptr && !pUnit->PickIndirectFireTarget(*pRef, pTarget, pDatabase, this, nKind))
                return;
        }
    };
    if (nKind == 1)
    {
        scan(m_pContacts[OPPOSING_SEES_OWN]);
        scan(m_pContacts[OPPOSING_SEES_NEUTRAL]);
    }
    else if (nKind == 2)
    {
        scan(m_pContacts[NEUTRAL_SEES_OPPOSING]);
    }
}
