// The captain of the demo's friendly side passes "A Company" to his
// team-mate in deployment, after giving "2nd Tank" a path with a halt and
// moving "3rd Mech". Two copies of the game, one after the other: the
// captain's, whose messages are kept as they went, and the team-mate's,
// which opened the mission holding the captain's units as its neutral ones
// and takes the messages through its session. On the team-mate's map the
// company's markers wear the own side's frames and stand where the
// captain's map had them, and its units stand, face and hold the paths and
// halts the captain gave them.
#include "units/UnitTestSupport.h"

#include "../../../tools/demo_orders.h"

#include "app/SeededPasses.h"
#include "support/TeamGameCopy.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/Piece.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "net/NetUpdate.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "platform/ui/Display.h"
#include "platform/ui/Wnd.h"
#include "support/ChildRun.h"
#include "support/DemoInstall.h"
#include "support/SavedForm.h"
#include "support/ScriptedUi.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitCapsRead.h"
#include "units/UnitArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// A platoon or company marker as a map shows it.
struct SMarker
{
    CRect rect;
    float fX = 0.0f;  // where it stands on the map
    float fY = 0.0f;
    bool bOwnFrame = false;  // the own side's frame of its level
};

struct SNode
{
    float fX;
    float fY;
    bool bStop;
    bool bStartTime;
    bool operator==(const SNode&) const = default;
};

struct SUnitState
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fHeading = 0.0f;
    BOOL bStopped = FALSE;
    std::vector<SNode> path;
};

constexpr const char* kCompany = "A Company";

class CCopy : public CTeamGameCopy
{
public:
    using CTeamGameCopy::CTeamGameCopy;

    // The own side's platoon and company markers drawn with the map
    // scrolled to (nScrollX, nScrollY); each marker of the company by name.
    std::map<std::string, SMarker> DrawCompanyMarkers(int nScrollX, int nScrollY)
    {
        std::map<std::string, SMarker> markers;
        CKDRGameMap* pMap = m_pDoc->GetGameMap();
        pMap->GetMapPicture()->SetScroll(nScrollX, nScrollY);
        CSurface* pBack = m_app.m_pDisplay->GetBackSurface();
        pBack->ColorFill(CRect(0, 0, pBack->GetWidth(), pBack->GetHeight()), 0);
        EXPECT_TRUE(m_pDoc->DrawHierarchySymbols(FALSE, TRUE, TRUE, ICON_STYLE_NATO, 1.0f, 0, 0));
        CHierarchyArray* pOwn = m_pUnits->GetPresentHierarchy(0);
        CHierarchyPlatoon* pCompany = pOwn != nullptr ? pOwn->FindContainerByName(kCompany) : nullptr;
        if (pCompany == nullptr)
            return markers;
        std::vector<CHierarchyPlatoon*> containers{pCompany};
        for (int i = 0; i < pCompany->GetSize(); ++i)
            if (auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pCompany->GetChild(i)))
                containers.push_back(pPlatoon);
        for (CHierarchyPlatoon* pContainer : containers)
        {
            SMarker marker;
            pContainer->GetSymbolRect(marker.rect);
            pContainer->GetLeaderPosition(marker.fX, marker.fY, m_pUnits);
            marker.bOwnFrame = Shows(pContainer->m_apSprites[0],
                                     pContainer->GetLevel() == 4 ? "Friendly Company" : "Friendly Platoon");
            markers[pContainer->m_strName.GetString()] = marker;
        }
        return markers;
    }

    // The company's units (on their own wheels) by name, as they stand.
    std::map<std::string, SUnitState> CompanyUnits()
    {
        std::map<std::string, SUnitState> states;
        CHierarchyArray* pOwn = m_pUnits->GetPresentHierarchy(0);
        CHierarchyPlatoon* pCompany = pOwn != nullptr ? pOwn->FindContainerByName(kCompany) : nullptr;
        if (pCompany == nullptr)
            return states;
        CTaskOrgArray list;
        pCompany->FillUnitList(&list, FALSE);
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const CTaskOrg* pEntry = list.GetAt(i);
            const CUnit* pUnit =
                pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT ? m_pUnits->GetUnit(pEntry->m_nUnit, 0, 0)
                                                                             : nullptr;
            if (pUnit == nullptr)
                continue;
            SUnitState state{pUnit->m_fX, pUnit->m_fY, pUnit->m_fHeading, pUnit->m_bStopped, {}};
            for (int k = 0; k < pUnit->m_pPath->GetSize(); ++k)
            {
                const CNode* pNode = pUnit->m_pPath->GetAt(k);
                state.path.push_back({pNode->m_fX, pNode->m_fY, pNode->HasStop() != FALSE,
                                      pNode->m_pOrders->FindOfType(NORD_START_TIME) != nullptr});
            }
            states[pUnit->m_strName.GetString()] = state;
        }
        return states;
    }
};
}  // namespace

TEST(PassedCompanyDemo, TheCompanyLooksStandsAndDrivesOnTheTeamMatesMapAsItsCaptainLeftIt)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    std::map<std::string, SMarker> captainMarkers;
    std::map<std::string, SUnitState> captainUnits;
    int nScrollX = 0;
    int nScrollY = 0;
    {
        CCopy captain("passed-company-captain", true, sent);
        ASSERT_TRUE(captain.IsOpen());
        CKDRDoc& doc = captain.Doc();
        // "2nd Tank" takes a path of two legs with a halt at the end of the
        // first; "3rd Mech" moves 200 m east and 150 m south.
        float fX = 0.0f;
        float fY = 0.0f;
        ASSERT_TRUE(doc.GetElementPoint("2nd Tank", fX, fY));
        CNodeArray path;
        path.AddNode(fX, fY);
        path.AddNode(fX + 250.0f, fY + 150.0f);
        path.AddNode(fX + 500.0f, fY + 150.0f);
        path.GetAt(1)->SetStartTime(FALSE, CTimeSpan(0));
        ASSERT_NE(doc.PastePathToElement("2nd Tank", path, FALSE), 0);
        ASSERT_TRUE(doc.GetElementPoint("3rd Mech", fX, fY));
        CHierarchyPlatoon* pMech = captain.Units().GetPresentHierarchy(0)->FindContainerByName("3rd Mech");
        ASSERT_NE(pMech, nullptr);
        CTaskOrgArray mech;
        pMech->FillUnitList(&mech, TRUE);
        ASSERT_NE(doc.EndUnitDrag(&mech, fX, fY, fX + 200.0f, fY - 150.0f, TRUE), 0);

        ASSERT_TRUE(doc.GetElementPoint(kCompany, fX, fY));
        CElevationMap* pElevation = doc.GetGameMap()->GetElevationMap();
        int px = 0;
        int py = 0;
        pElevation->MapToPixel(fX, fY, &px, &py);
        CSurface* pBack = captain.App().m_pDisplay->GetBackSurface();
        nScrollX = px - pBack->GetWidth() / 2;
        nScrollY = py - pBack->GetHeight() / 2;
        captainMarkers = captain.DrawCompanyMarkers(nScrollX, nScrollY);
        captainUnits = captain.CompanyUnits();
        ASSERT_EQ(captainMarkers.size(), 4u) << "the company and its three platoons";
        for (const auto& [name, marker] : captainMarkers)
            ASSERT_TRUE(marker.bOwnFrame) << name;
        ASSERT_TRUE(captainUnits.count("Tank 22") == 1 && captainUnits["Tank 22"].path.size() == 3u);

        CTaskOrgArray company;
        company.m_nSide = 0;
        auto* pCompany = new CHierarchyTaskOrg;
        pCompany->m_strName = kCompany;
        company.Add(pCompany);
        sent.clear();
        ASSERT_NE(doc.PassSelectionToPlayer(&company, 0, TRUE, FALSE, FALSE), 0);
        EXPECT_TRUE(captain.CompanyUnits().empty()) << "the company left the captain's map";
        // Held now as the team-mate's, every platoon of it finds its own
        // units on the captain's copy too.
        CHierarchyArray* pHeld = captain.Units().GetPresentHierarchy(2);
        ASSERT_NE(pHeld, nullptr);
        CHierarchyPlatoon* pHeldCompany = pHeld->FindContainerByName(kCompany);
        ASSERT_NE(pHeldCompany, nullptr);
        for (int i = 0; i < pHeldCompany->GetSize(); ++i)
        {
            auto* pPlatoon = dynamic_cast<CHierarchyPlatoon*>(pHeldCompany->GetChild(i));
            if (pPlatoon == nullptr)
                continue;
            EXPECT_EQ(pPlatoon->m_nSide, 2) << pPlatoon->m_strName.GetString();
            float fLeaderX = 0.0f;
            float fLeaderY = 0.0f;
            ASSERT_TRUE(pPlatoon->GetLeaderPosition(fLeaderX, fLeaderY, &captain.Units()));
            EXPECT_EQ(fLeaderX, captainMarkers[pPlatoon->m_strName.GetString()].fX);
            EXPECT_EQ(fLeaderY, captainMarkers[pPlatoon->m_strName.GetString()].fY);
        }
    }
    ASSERT_FALSE(sent.empty());

    std::vector<SSent> mateSent;
    CCopy mate("passed-company-mate", false, mateSent);
    ASSERT_TRUE(mate.IsOpen());
    EXPECT_TRUE(mate.CompanyUnits().empty()) << "the captain's company is not the team-mate's yet";
    mate.Take(sent);
    const std::map<std::string, SMarker> mateMarkers = mate.DrawCompanyMarkers(nScrollX, nScrollY);
    ASSERT_EQ(mateMarkers.size(), captainMarkers.size());
    for (const auto& [name, marker] : mateMarkers)
    {
        ASSERT_EQ(captainMarkers.count(name), 1u) << name;
        const SMarker& given = captainMarkers[name];
        EXPECT_TRUE(marker.bOwnFrame) << name << " wears the own side's frame";
        EXPECT_EQ(marker.fX, given.fX) << name;
        EXPECT_EQ(marker.fY, given.fY) << name;
        EXPECT_EQ(marker.rect, given.rect) << name;
    }
    const std::map<std::string, SUnitState> mateUnits = mate.CompanyUnits();
    ASSERT_EQ(mateUnits.size(), captainUnits.size());
    for (const auto& [name, unit] : mateUnits)
    {
        ASSERT_EQ(captainUnits.count(name), 1u) << name;
        const SUnitState& given = captainUnits[name];
        EXPECT_EQ(unit.fX, given.fX) << name;
        EXPECT_EQ(unit.fY, given.fY) << name;
        EXPECT_EQ(unit.fHeading, given.fHeading) << name;
        EXPECT_EQ(unit.bStopped, given.bStopped) << name;
        EXPECT_TRUE(unit.path == given.path) << name << ": the path its captain gave it";
    }
}

// ---------------------------------------------------------------------------
// Captain to team-mate and back, on two copies in two processes

namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;
using Forms = std::map<std::string, Bytes>;

// Where the two copies leave what the other reads.
constexpr const char* kExchangeVariable = "KDR_TEST_PASS_EXCHANGE";
constexpr const char* kSingleUnit = "Mortar 41";
constexpr const char* kPathPlatoon = "2nd Tank";
constexpr const char* kOrderedPlatoon = "3rd Mech";
// The passed units of every kind a saved game keeps: the tanks of the line
// platoon (path, Suppress, Hide on Contact), the tanks in the dug
// positions, a carrier with its team aboard, the mortar with its mission.
const char* const kWatched[] = {"Tank 11", "Tank 13", "Tank 22", "Tank 23", "Carrier 31", "Rifle Team 31", kSingleUnit};
const char* const kWatchedContainers[] = {kCompany, "1st Tank", kPathPlatoon, kOrderedPlatoon};

void WriteMessages(const fs::path& file, const std::vector<SSent>& sent)
{
    std::ofstream out(file, std::ios::binary);
    for (const SSent& message : sent)
    {
        const DWORD size = static_cast<DWORD>(message.payload.size());
        out.write(reinterpret_cast<const char*>(&message.dwType), sizeof message.dwType);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(reinterpret_cast<const char*>(message.payload.data()), static_cast<std::streamsize>(size));
    }
}

std::vector<SSent> ReadMessages(const fs::path& file)
{
    std::vector<SSent> sent;
    std::ifstream in(file, std::ios::binary);
    SSent message;
    DWORD size = 0;
    while (in.read(reinterpret_cast<char*>(&message.dwType), sizeof message.dwType) &&
           in.read(reinterpret_cast<char*>(&size), sizeof size))
    {
        message.payload.assign(size, 0);
        in.read(reinterpret_cast<char*>(message.payload.data()), static_cast<std::streamsize>(size));
        sent.push_back(message);
    }
    return sent;
}

void WriteForms(const fs::path& file, const Forms& forms)
{
    std::ofstream out(file, std::ios::binary);
    for (const auto& [name, bytes] : forms)
    {
        const DWORD nName = static_cast<DWORD>(name.size());
        const DWORD nBytes = static_cast<DWORD>(bytes.size());
        out.write(reinterpret_cast<const char*>(&nName), sizeof nName);
        out.write(name.data(), static_cast<std::streamsize>(nName));
        out.write(reinterpret_cast<const char*>(&nBytes), sizeof nBytes);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(nBytes));
    }
}

Forms ReadForms(const fs::path& file)
{
    Forms forms;
    std::ifstream in(file, std::ios::binary);
    DWORD nName = 0;
    while (in.read(reinterpret_cast<char*>(&nName), sizeof nName))
    {
        std::string name(nName, '\0');
        DWORD nBytes = 0;
        in.read(name.data(), static_cast<std::streamsize>(nName));
        in.read(reinterpret_cast<char*>(&nBytes), sizeof nBytes);
        Bytes bytes(nBytes, 0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(nBytes));
        forms[name] = bytes;
    }
    return forms;
}

// The own unit of that name and its index; null when none.
CUnit* OwnUnit(CKDRUnits& units, const char* name, int& nUnit)
{
    for (nUnit = 0; CUnit* pUnit = units.GetUnit(nUnit, 0, 0); ++nUnit)
    {
        if (pUnit->m_strName == name)
            return pUnit;
    }
    return nullptr;
}

// What a saved game of the copy keeps of the passed units (the company's
// and the single unit) and of the company and its platoons, each unit
// with its element: their saved forms, every address in them written by
// first triple, each element's unit by its place among the passed units
// in the order of their first triples, which every copy shares.
Forms FormsOf(CKDRUnits& units)
{
    Forms forms;
    CGlobalMap block;
    CHierarchyArray* pOwn = units.GetPresentHierarchy(0);
    CHierarchyPlatoon* pCompany = pOwn != nullptr ? pOwn->FindContainerByName(kCompany) : nullptr;
    if (pCompany == nullptr || units.GetGlobalMap() == nullptr)
        return forms;
    // Every unit of the company, detached and aboard too, and the single one.
    CTaskOrgArray list;
    std::vector<const CHierarchyPlatoon*> containers{pCompany};
    for (size_t k = 0; k < containers.size(); ++k)
    {
        for (int i = 0; i < containers[k]->GetSize(); ++i)
        {
            CObject* pChild = containers[k]->GetChild(i);
            if (const auto* pElement = dynamic_cast<const CHierarchyElement*>(pChild))
                list.Add(new CTaskOrg(pElement->m_nUnit, 0));
            else if (const auto* pInner = dynamic_cast<const CHierarchyPlatoon*>(pChild))
                containers.push_back(pInner);
        }
    }
    int nSingle = 0;
    if (OwnUnit(units, kSingleUnit, nSingle) != nullptr)
        list.Add(new CTaskOrg(nSingle, 0));
    std::vector<std::tuple<int, int, int, int>> named;  // first kind, group, index; current index
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CTaskOrg* pEntry = list.GetAt(i);
        const CGlobalIndex* p = pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT
                                    ? units.GetGlobalMap()->FindByCurrent(pEntry->m_nUnit, 0, 0)
                                    : nullptr;
        if (p != nullptr)
            named.emplace_back(p->m_nFirstKind, p->m_nFirstGroup, p->m_nFirstIndex, p->m_nIndex);
    }
    std::sort(named.begin(), named.end());
    for (const auto& [nKind, nGroup, nIndex, nCurrent] : named)
        block.Add(new CGlobalIndex(nIndex, nGroup, nKind, nCurrent, 0, 0));
    for (int k = 0; k < block.GetSize(); ++k)
    {
        std::unique_ptr<CNetUpdatePassedUnit> pPassed(units.CapturePassedUnit(block.GetAt(k)->m_nIndex, block));
        if (pPassed != nullptr)
            forms[std::string("unit ") + pPassed->m_pUnit->m_strName.GetString()] = SavedForm(*pPassed);
    }
    for (const char* name : kWatchedContainers)
    {
        std::unique_ptr<CHierarchyPlatoon> pContainer(units.CapturePassedContainer(name, block));
        if (pContainer != nullptr)
            forms[std::string("element ") + name] = SavedForm(*pContainer);
    }
    return forms;
}

// The company and the single unit, as the player selects them.
std::unique_ptr<CTaskOrgArray> PassedSelection(CKDRUnits& units)
{
    auto pSelection = std::make_unique<CTaskOrgArray>();
    pSelection->m_nSide = 0;
    auto* pCompany = new CHierarchyTaskOrg;
    pCompany->m_strName = kCompany;
    pSelection->Add(pCompany);
    int nSingle = 0;
    if (OwnUnit(units, kSingleUnit, nSingle) != nullptr)
        pSelection->Add(new CTaskOrg(nSingle, 0));
    return pSelection;
}

void ExpectSameForms(const Forms& given, const Forms& held, const char* where)
{
    for (const char* name : kWatched)
        EXPECT_EQ(held.count(std::string("unit ") + name), 1u) << where << ": " << name;
    for (const char* name : kWatchedContainers)
        EXPECT_EQ(held.count(std::string("element ") + name), 1u) << where << ": " << name;
    EXPECT_EQ(held.size(), given.size()) << where;
    for (const auto& [name, bytes] : given)
    {
        const auto found = held.find(name);
        ASSERT_NE(found, held.end()) << where << ": " << name;
        EXPECT_TRUE(found->second == bytes) << where << ": " << name << " differs from its giver's ("
                                            << found->second.size() << " bytes, the giver's " << bytes.size() << ")";
    }
}

// The step of play on the team-mate's copy: three game seconds a pass.
constexpr unsigned kPlaySeed = 2207;
constexpr float kPlayRate = 4.0f;
constexpr DWORD kPlayPassMs = 750;
constexpr int kPlayPasses = 400;
constexpr float kOnTheHalt = 20.0f;  // metres

// The team-mate's part, in the child: takes the captain's messages, holds
// what the captain's copy held, gives "2nd Tank" a Stop and a Go and plays:
// the platoon drives its path to the halt and its tanks fire into their
// Suppress area; then he passes everything back.
void PlayTeamMate(const fs::path& exchange)
{
    std::vector<SSent> sent;
    CCopy mate("pass-round-mate", false, sent);
    ASSERT_TRUE(mate.IsOpen());
    mate.Take(ReadMessages(exchange / "captain.msg"));
    CKDRUnits& units = mate.Units();
    const Forms held = FormsOf(units);
    ExpectSameForms(ReadForms(exchange / "captain.forms"), held, "the team-mate's copy");

    // Stop, then Go: the platoon's units replan from the platoon's path,
    // the captain's, and drive it.
    CHierarchyPlatoon* pPlatoon = units.GetPresentHierarchy(0)->FindContainerByName(kPathPlatoon);
    ASSERT_NE(pPlatoon, nullptr);
    ASSERT_EQ(pPlatoon->m_pPath->GetSize(), 3) << "the path the captain gave the platoon";
    const CNode* pEnd = pPlatoon->m_pPath->GetAt(2);
    const float fEndX = pEnd->m_fX;
    const float fEndY = pEnd->m_fY;
    const float fHaltX = pPlatoon->m_pPath->GetAt(1)->m_fX;
    const float fHaltY = pPlatoon->m_pPath->GetAt(1)->m_fY;
    auto pSymbol = std::make_unique<CTaskOrgArray>();
    pPlatoon->FillUnitList(pSymbol.get(), TRUE);
    constexpr DWORD kStop = 0x1;
    ASSERT_NE(mate.Doc().ToggleOrderBitForList(pSymbol.get(), kStop, kUnsetFloat, kUnsetFloat), 0);
    ASSERT_NE(mate.Doc().ToggleOrderBitForList(pSymbol.get(), kStop, kUnsetFloat, kUnsetFloat), 0);
    int nLead = 0;
    const CUnit* pLead = OwnUnit(units, "Tank 22", nLead);
    ASSERT_NE(pLead, nullptr);
    ASSERT_GE(pLead->m_pPath->GetSize(), 3) << "the lead drives the platoon's path";
    const CNode* pLast = pLead->m_pPath->GetAt(pLead->m_pPath->GetSize() - 1);
    EXPECT_NEAR(pLast->m_fX, fEndX, 1.0f);
    EXPECT_NEAR(pLast->m_fY, fEndY, 1.0f);
    EXPECT_FALSE(pLead->IsStoppedByOrder());

    // A step of play: the team-mate concurs with his captain's start, and
    // the game's own passes run on this copy, its clock started as the go
    // starts it, the others at the far end of the link. The
    // platoon drives the captain's path to its halt; its tanks fire into
    // their Suppress area at the enemy there.
    std::vector<std::string> lineTanks;
    for (int i = 0; i < pSymbol->GetSize(); ++i)
    {
        const CTaskOrg* pEntry = pSymbol->GetAt(i);
        const CUnit* pUnit = pEntry != nullptr && pEntry->GetType() == TASKORG_KIND_UNIT
                                 ? units.GetUnit(pEntry->m_nUnit, 0, 0)
                                 : nullptr;
        if (pUnit != nullptr && pUnit->m_bSuppressArea)
            lineTanks.emplace_back(pUnit->m_strName.GetString());
    }
    ASSERT_FALSE(lineTanks.empty()) << "the platoon's tanks hold their Suppress area";
    const float fFromHalt = CKDRGameMap::Distance(pLead->m_fX, pLead->m_fY, fHaltX, fHaltY);
    float fClosest = fFromHalt;  // the lead's to the halt
    // The first tank of the platoon that fired into its area.
    std::string shooter;
    mate.JoinPlayers();
    mate.AnswerStart(true);
    {
        CSeededRun run(mate.App(), mate.Doc(), kPlaySeed, kPlayRate, kPlayPassMs);
        for (int i = 0; i < kPlayPasses && (shooter.empty() || fClosest > kOnTheHalt); ++i)
        {
            ASSERT_TRUE(run.Pass()) << "pass " << i;
            for (const std::string& name : lineTanks)
            {
                int nUnit = 0;
                const CUnit* pTank = OwnUnit(units, name.c_str(), nUnit);
                ASSERT_NE(pTank, nullptr) << name << ", pass " << i;
                const CUnit* pTarget = pTank->m_nShotUnit != kUnset
                                           ? units.GetUnit(pTank->m_nShotUnit, pTank->m_nShotArray, pTank->m_nShotKind)
                                           : nullptr;
                if (shooter.empty() && pTarget != nullptr && pTank->m_nShotKind == UNIT_KIND_OPPOSING &&
                    CKDRGameMap::Distance(pTarget->m_fX, pTarget->m_fY, pTank->m_fSuppressX, pTank->m_fSuppressY) <=
                        pTank->m_fSuppressRadius)
                    shooter = name;
            }
            pLead = OwnUnit(units, "Tank 22", nLead);
            ASSERT_NE(pLead, nullptr) << "pass " << i;
            fClosest = std::min(fClosest, CKDRGameMap::Distance(pLead->m_fX, pLead->m_fY, fHaltX, fHaltY));
        }
    }
    EXPECT_FALSE(shooter.empty()) << "no tank of the platoon fired into its Suppress area";
    EXPECT_LT(fClosest, kOnTheHalt) << "the lead never reached the halt, " << fFromHalt << " m from it at the Go";

    // What the team-mate passes back is what his copy holds now.
    WriteForms(exchange / "mate.forms", FormsOf(units));
    sent.clear();
    std::unique_ptr<CTaskOrgArray> pSelection = PassedSelection(units);
    ASSERT_NE(mate.Doc().PassSelectionToPlayer(pSelection.get(), 0, TRUE, FALSE, FALSE), 0);
    int nUnit = 0;
    EXPECT_EQ(OwnUnit(units, "Tank 22", nUnit), nullptr) << "the units left the team-mate's command";
    WriteMessages(exchange / "mate.msg", sent);
}
}  // namespace

// The captain gives A Company and Mortar 41 every kind of order a saved
// game keeps: a platoon path, an AI order, halts, Suppress at a point and
// Hide on Contact, a planned fire mission; its tanks stand dug in and its
// carriers have their teams aboard. He passes them to his team-mate, whose
// copy runs in a process of its own: there they hold what the captain's
// copy held, field by field as a saved game writes them; the team-mate's
// Stop and Go sends "2nd Tank" down the captain's path, and in play it
// drives there and its tanks fire at the enemy in their Suppress area; he
// passes them back: the captain's copy holds them as the team-mate's did.
TEST(PassedCompanyDemo, UnitsPassedToTheTeamMateAndBackHoldAllTheirSavedGamesKeepOnEveryCopy)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    if (IsTestChild())
    {
        const char* exchange = std::getenv(kExchangeVariable);
        ASSERT_NE(exchange, nullptr);
        PlayTeamMate(exchange);
        return;
    }
    const fs::path exchange = fs::temp_directory_path() / ("kdr-pass-round-" + std::to_string(::getpid()));
    fs::remove_all(exchange);
    fs::create_directories(exchange);

    std::vector<SSent> sent;
    CCopy captain("pass-round-captain", true, sent);
    ASSERT_TRUE(captain.IsOpen());
    CKDRDoc& doc = captain.Doc();
    CKDRUnits& units = captain.Units();

    // "2nd Tank": a path of two legs with a halt where the enemy on the
    // saddle is in sight, Suppress at an enemy carrier and Hide on Contact.
    float fX = 0.0f;
    float fY = 0.0f;
    ASSERT_TRUE(doc.GetElementPoint(kPathPlatoon, fX, fY));
    CNodeArray path;
    path.AddNode(fX, fY);
    path.AddNode(fX + 500.0f, fY + 300.0f);
    path.AddNode(fX + 750.0f, fY + 300.0f);
    path.GetAt(1)->SetStartTime(FALSE, CTimeSpan(0));
    ASSERT_NE(doc.PastePathToElement(kPathPlatoon, path, FALSE), 0);
    CHierarchyPlatoon* pLine = units.FindElementByName(kPathPlatoon);
    ASSERT_NE(pLine, nullptr);
    auto pLineSymbol = std::make_unique<CTaskOrgArray>();
    pLine->FillUnitList(pLineSymbol.get(), TRUE);
    ASSERT_NE(doc.ToggleOrderBitForList(pLineSymbol.get(), UNIT_ORDER_SUPPRESS, 3050.0f, 1760.0f), 0);
    ASSERT_NE(doc.ToggleOrderBitForList(pLineSymbol.get(), UNIT_ORDER_HIDE_ON_CONTACT, kUnsetFloat, kUnsetFloat), 0);
    int nTank = 0;
    const CUnit* pTank22 = OwnUnit(units, "Tank 22", nTank);
    ASSERT_NE(pTank22, nullptr);
    ASSERT_TRUE(pTank22->m_bSuppressArea);
    ASSERT_TRUE(pTank22->m_bHideOnContact);

    // "3rd Mech": Seize the Crossing, executed with the sheet's values.
    CHierarchyPlatoon* pOrdered = units.FindElementByName(kOrderedPlatoon);
    ASSERT_NE(pOrdered, nullptr);
    CStringArray orderNames;
    pOrdered->ListAIOrderNames(&units, orderNames);
    int nItem = -1;
    for (int i = 0; i < orderNames.GetSize(); ++i)
        nItem = orderNames.GetAt(i) == demo_orders::AI_ORDER_NAME ? i : nItem;
    ASSERT_GE(nItem, 0);
    ASSERT_EQ(pOrdered->IssueAIOrderByIndex(nItem, &units, doc.GetGameMap(), doc.GetDatabase()), 1);
    while (captain.App().PumpWaitingMessage())
    {
    }
    ASSERT_EQ(units.ApplyAIOrder(pOrdered, doc.GetGameMap(), doc.GetDatabase()), 1);
    ASSERT_GT(pOrdered->m_pAIOrders->GetSize(), 0);

    // Mortar 41 plans a mission on the enemy's carriers.
    int nMortar = 0;
    const CUnit* pMortar = OwnUnit(units, kSingleUnit, nMortar);
    ASSERT_NE(pMortar, nullptr);
    CTaskOrgArray mortar;
    mortar.m_nSide = 0;
    mortar.Add(new CTaskOrg(nMortar, 0));
    ASSERT_NE(doc.AssignFireMissionAtPoint(&mortar, 3060.0f, 1800.0f), 0);
    const auto* pBattery = dynamic_cast<const CUCapIndirectFire*>(pMortar->FindCapability(VCAP_INDIRECT_FIRE));
    ASSERT_NE(pBattery, nullptr);
    ASSERT_EQ(pBattery->m_pMissions->GetSize(), 1);

    // The tanks in the dug positions and the teams aboard.
    doc.ReassignOccupants();
    for (const char* name : {"Tank 11", "Tank 13"})
    {
        int nUnit = 0;
        const CUnit* pUnit = OwnUnit(units, name, nUnit);
        ASSERT_NE(pUnit, nullptr);
        ASSERT_TRUE(pUnit->m_bDugIn) << name;
    }
    int nTeam = 0;
    const CUnit* pTeam = OwnUnit(units, "Rifle Team 31", nTeam);
    ASSERT_NE(pTeam, nullptr);
    ASSERT_TRUE(pTeam->IsCarried());

    const Forms given = FormsOf(units);
    WriteForms(exchange / "captain.forms", given);
    sent.clear();
    std::unique_ptr<CTaskOrgArray> pSelection = PassedSelection(units);
    ASSERT_NE(doc.PassSelectionToPlayer(pSelection.get(), 0, TRUE, FALSE, FALSE), 0);
    EXPECT_EQ(units.GetPresentHierarchy(0)->FindContainerByName(kCompany), nullptr)
        << "the company left the captain's command";
    WriteMessages(exchange / "captain.msg", sent);
    // The captain's copy holds its tanks in their positions still.
    for (const char* name : {"Tank 11", "Tank 13"})
    {
        bool bDugIn = false;
        for (int a = 0; a < units.GetArrayCount(2); ++a)
        {
            int nArray = a;
            const CUnitArray* pArray = units.GetArrayOfKind(2, nArray);
            for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
                bDugIn = bDugIn || (pArray->GetAt(i)->m_strName == name && pArray->GetAt(i)->m_bDugIn);
        }
        EXPECT_TRUE(bDugIn) << name << " stays dug in on the captain's copy";
    }

    const CChildRun run = RunCurrentTestInChild({{kExchangeVariable, QString::fromStdString(exchange.string())}},
                                                kOtherProcessMs);
    ASSERT_TRUE(run.Passed()) << "the team-mate's copy: finished " << run.finished << ", exit code " << run.exitCode
                              << "\n"
                              << run.output;

    sent.clear();
    captain.Take(ReadMessages(exchange / "mate.msg"));
    ExpectSameForms(ReadForms(exchange / "mate.forms"), FormsOf(units), "the captain's copy, passed back");
    for (const char* name : {"Tank 11", "Tank 13"})
    {
        int nUnit = 0;
        const CUnit* pUnit = OwnUnit(units, name, nUnit);
        ASSERT_NE(pUnit, nullptr) << name;
        EXPECT_TRUE(pUnit->m_bDugIn) << name << " is dug in again under its captain";
    }
    fs::remove_all(exchange);
}
