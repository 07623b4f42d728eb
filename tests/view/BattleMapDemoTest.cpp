// What the demo's map shows as the battle changes, painted through the
// running view and read back from its back surface: a kill in a pass in
// which nothing moves is reported and drawn, the fire-mission marks and
// range circles of the mortars and of their platoon, the view options
// that shape a unit's line-of-sight fan, and a carrier's links while its
// information sheet is open.
#include "ViewDemoMap.h"

#include "../app/SeededPasses.h"
#include "database/IFAmmo.h"
#include "database/KDRDatabase.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyElement.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "units/CarriedUnit.h"
#include "units/InfoSheet.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitCapability.h"
#include "view/ViewPopupIds.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kEnemySide = 1;

CUnit* UnitNamed(CDemoMap& map, int nSide, const char* name, int* pIndex = nullptr)
{
    CKDRUnits* pUnits = map.Doc().GetUnits();
    for (int i = 0; CUnit* pUnit = pUnits->GetUnit(i, 0, nSide); ++i)
    {
        if (pUnit->m_strName == name)
        {
            if (pIndex != nullptr)
                *pIndex = i;
            return pUnit;
        }
    }
    return nullptr;
}

// The echelons the map shows, set through their View commands.
void ShowEchelons(CDemoMap& map, bool bVehicles, bool bPlatoons, bool bCompanies)
{
    CKDRView& view = map.View();
    if ((view.m_bShowVehicles != FALSE) != bVehicles)
        map.Command(ID_VIEW_ECHELON_VEHICLES);
    if ((view.m_bShowPlatoons != FALSE) != bPlatoons)
        map.Command(ID_VIEW_ECHELON_PLATOONS);
    if ((view.m_bShowCompanies != FALSE) != bCompanies)
        map.Command(ID_VIEW_ECHELON_COMPANIES);
}

// The map zoomed out as far as it goes, the echelons shown as asked and
// the unit in the window's middle; false when the zoom was refused.
bool ZoomedOutOn(CDemoMap& map, const CUnit* pUnit, bool bVehicles, bool bPlatoons, bool bCompanies)
{
    CKDRView& view = map.View();
    if (!view.SetZoom(CKDRGameMap::kZoomToMinimum, FALSE) && view.GetZoom() != CKDRGameMap::kMinZoom)
        return false;
    ShowEchelons(map, bVehicles, bPlatoons, bCompanies);
    map.CentreOn(pUnit->m_fX, pUnit->m_fY);
    return true;
}

// Pixels that differ between two pictures, counted by where they lie from
// a centre: within nNear pixels of it, on a ring of the radius (3 pixels
// either side) and elsewhere.
struct Changes
{
    int nNear = 0;
    int nOnRing = 0;
    int nElsewhere = 0;
};

Changes CountChanges(const QImage& with, const QImage& without, QPointF centre, double dRadius, double dNear = 24.0)
{
    Changes changes;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
        {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            const double d = std::hypot(x - centre.x(), y - centre.y());
            if (d <= dNear)
                ++changes.nNear;
            else if (std::abs(d - dRadius) <= 3.0)
                ++changes.nOnRing;
            else
                ++changes.nElsewhere;
        }
    return changes;
}

// The client pixels of nMetres on the map at the view's zoom.
double ClientMetres(CDemoMap& map, const CUnit* pUnit, float fMetres)
{
    return map.ClientOf(pUnit->m_fX + fMetres, pUnit->m_fY).x() - map.ClientOf(pUnit->m_fX, pUnit->m_fY).x();
}

// While alive every hierarchy is out of the units component's reach, so
// that no order moves a unit; they come back, to be deleted with it, at
// the end however the test ends.
class CHierarchiesAside
{
public:
    explicit CHierarchiesAside(CKDRUnits& units) : m_units(units)
    {
        for (int i = 0; i < UNIT_KIND_COUNT; ++i)
        {
            m_abFlags[i] = units.m_bHierarchy[i];
            units.m_bHierarchy[i] = FALSE;
        }
    }
    ~CHierarchiesAside()
    {
        for (int i = 0; i < UNIT_KIND_COUNT; ++i)
            m_units.m_bHierarchy[i] = m_abFlags[i];
    }
    CHierarchiesAside(const CHierarchiesAside&) = delete;
    CHierarchiesAside& operator=(const CHierarchiesAside&) = delete;

private:
    CKDRUnits& m_units;
    BOOL m_abFlags[UNIT_KIND_COUNT] = {};
};

// Every unit of every kind, with its kind.
void ForEachUnit(CKDRUnits& units, const std::function<void(CUnit&, int)>& visit)
{
    for (int nKind = 0; nKind < UNIT_KIND_COUNT; ++nKind)
    {
        for (int nArray = 0; CUnitArray* pArray = units.GetUnitArray(nArray, nKind); ++nArray)
        {
            for (int i = 0; i < pArray->GetSize(); ++i)
                if (CUnit* pUnit = pArray->GetAt(i))
                    visit(*pUnit, nKind);
            if (nKind == 0)
                break;
        }
    }
}

struct Place
{
    float fX, fY, fHeading;
    bool operator==(const Place&) const = default;
};

std::vector<Place> PlacesOf(CKDRUnits& units)
{
    std::vector<Place> places;
    ForEachUnit(units, [&](CUnit& unit, int) { places.push_back({unit.m_fX, unit.m_fY, unit.m_fHeading}); });
    return places;
}
}  // namespace

TEST(BattleMapDemo, AKillInAPassWithoutMovementIsReportedAndItsShotAndWreckAreDrawn)
{
    CDemoMap map("battle-map-kill");
    START_DEMO(map, true);
    CKDRDoc& doc = map.Doc();
    CKDRUnits* pUnits = doc.GetUnits();
    CUnit* pShooter = UnitNamed(map, kOwnSide, "Tank 12");
    CUnit* pTarget = UnitNamed(map, kEnemySide, "Enemy Tank 1");
    ASSERT_NE(pShooter, nullptr);
    ASSERT_NE(pTarget, nullptr);

    // A duel on open ground: every unit stands where it is, the target
    // 120 m east of the shooter, and only the shooter may fire.
    CHierarchiesAside aside(*pUnits);
    pTarget->m_fX = pShooter->m_fX + 120.0f;
    pTarget->m_fY = pShooter->m_fY;
    ForEachUnit(*pUnits,
                [&](CUnit& unit, int nKind)
                {
                    unit.m_pPath->ResetToPoint(unit.m_fX, unit.m_fY, nKind != 0);
                    unit.m_bStopped = TRUE;
                    unit.m_bHideOnContact = FALSE;
                    unit.m_bHoldFire = &unit != pShooter;
                });

    CSeededRun run(map.App(), doc, 7171, 4.0f, 750);
    bool bKilled = false;
    for (int nPass = 0; nPass < 200 && !bKilled; ++nPass)
    {
        const std::vector<Place> before = PlacesOf(*pUnits);
        ASSERT_TRUE(run.Pass());
        bKilled = pTarget->m_bDestroyed != FALSE;
        const BOOL bReported = pUnits->TakeMapChanged();
        doc.TakeMapChanged();
        if (bKilled)
        {
            EXPECT_EQ(PlacesOf(*pUnits), before) << "no unit moved in the pass of the kill";
            EXPECT_TRUE(bReported) << "the kill and its shot are a change of the map";
        }
    }
    ASSERT_TRUE(bKilled) << "the shooter never killed its target";
    ASSERT_GE(pShooter->m_nShotUnit, 0) << "the shot line is still up after the pass";

    // Through the view: the wreck is drawn (it goes with "Destroyed
    // Vehicles"), and so is the marker of the shot on the target.
    ShowEchelons(map, true, false, false);
    map.CentreOn(pTarget->m_fX, pTarget->m_fY);
    const QPointF at = map.ClientOf(pTarget->m_fX, pTarget->m_fY);
    const QImage shown = map.Paint();
    map.View().m_bShowDestroyed = FALSE;
    const QImage withoutWrecks = map.Paint();
    map.View().m_bShowDestroyed = TRUE;
    const int nShot = pShooter->m_nShotUnit;
    pShooter->m_nShotUnit = kUnset;
    const QImage withoutShot = map.Paint();
    pShooter->m_nShotUnit = nShot;
    EXPECT_GT(CountChanges(shown, withoutWrecks, at, 0.0).nNear, 20) << "the wreck is on the map";
    EXPECT_GT(CountChanges(shown, withoutShot, at, 0.0).nNear, 20) << "the shot's marker is on the map";
}

namespace
{
// The demo's mortars set up for Actions/Fire Mission: the fire order takes
// a munition Mortar 41 holds, and Mortar 42 has fired all its rounds of
// it. The munition's range comes back in metres.
struct Mortars
{
    CUnit* pLoaded = nullptr;
    int nLoaded = kUnset;
    CUnit* pEmpty = nullptr;
    int nMunition = 0;
    float fRange = 0.0f;
};

Mortars SetUpMortars(CDemoMap& map)
{
    Mortars m;
    m.pLoaded = UnitNamed(map, kOwnSide, "Mortar 41", &m.nLoaded);
    m.pEmpty = UnitNamed(map, kOwnSide, "Mortar 42");
    CKDRDatabase* pDatabase = map.Doc().GetDatabase();
    auto* pLoaded = m.pLoaded != nullptr
                        ? dynamic_cast<CUCapIndirectFire*>(m.pLoaded->FindCapability(VCAP_INDIRECT_FIRE))
                        : nullptr;
    auto* pEmpty =
        m.pEmpty != nullptr ? dynamic_cast<CUCapIndirectFire*>(m.pEmpty->FindCapability(VCAP_INDIRECT_FIRE)) : nullptr;
    if (pLoaded == nullptr || pEmpty == nullptr)
        return m;
    // The last munition the mortar carries: not the first order's HE when
    // it carries another.
    for (const CAmmoEntry& entry : pLoaded->m_ammo)
    {
        const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(entry.m_nIndex);
        if (pAmmo != nullptr && entry.m_nNumber > 0)
        {
            m.nMunition = pAmmo->m_nMunitionType;
            m.fRange = static_cast<float>(pAmmo->m_nRange);
        }
    }
    for (CAmmoEntry& entry : pEmpty->m_ammo)
    {
        const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(entry.m_nIndex);
        if (pAmmo != nullptr && pAmmo->m_nMunitionType == m.nMunition)
            entry.m_nNumber = 0;
    }
    map.App().m_anDisplaySettings[APP_FIRE_MUNITION] = m.nMunition;
    return m;
}

// SetUpMortars, then the map zoomed out on the loaded mortar.
void ZoomedOutOnMortars(CDemoMap& map, Mortars& m)
{
    m = SetUpMortars(map);
    ASSERT_NE(m.pLoaded, nullptr);
    ASSERT_GT(m.fRange, 0.0f);
    ASSERT_TRUE(ZoomedOutOn(map, m.pLoaded, true, false, false));
}

// The loaded mortar chosen as the battery to fire, in fire-mission planning.
void ChooseToFire(CKDRView& view, const Mortars& m)
{
    view.m_bFireMissionPlanning = TRUE;
    view.m_nFireUnit = m.nLoaded;
    view.m_nFireArray = 0;
    view.m_nFireKind = kOwnSide;
}
}  // namespace

TEST(BattleMapDemo, FireMissionMarksEachMortarThatHoldsTheOrdersMunitionWithItsRange)
{
    CDemoMap map("battle-map-fire-marks");
    START_DEMO(map, true);
    const Mortars m = SetUpMortars(map);
    ASSERT_NE(m.pLoaded, nullptr);
    ASSERT_NE(m.nMunition, 0);
    ASSERT_GT(m.fRange, 0.0f);
    CKDRDatabase* pDatabase = map.Doc().GetDatabase();
    ASSERT_TRUE(m.pLoaded->CanFireMission(pDatabase));
    ASSERT_FALSE(m.pEmpty->CanFireMission(pDatabase));

    ASSERT_TRUE(ZoomedOutOn(map, m.pLoaded, true, false, false));
    const QImage before = map.Paint();
    map.Command(ID_ACTIONS_FIRE_MISSION);
    ASSERT_TRUE(map.View().m_bFireMissionPlanning);
    const QImage marked = map.Paint();

    const double dRadius = ClientMetres(map, m.pLoaded, m.fRange);
    ASSERT_GT(dRadius, 10.0);
    const Changes loaded = CountChanges(marked, before, map.ClientOf(m.pLoaded->m_fX, m.pLoaded->m_fY), dRadius, 8.0);
    EXPECT_GT(loaded.nNear, 10) << "the yellow mark on the loaded mortar";
    EXPECT_GT(loaded.nOnRing, static_cast<int>(dRadius)) << "its munition's range circle";
    // The empty mortar stands 100 m away: nothing is marked on it.
    const QPointF empty = map.ClientOf(m.pEmpty->m_fX, m.pEmpty->m_fY);
    EXPECT_EQ(CountChanges(marked, before, empty, dRadius, 4.0).nNear, 0) << "no mark on the mortar without rounds";
}

TEST(BattleMapDemo, APlatoonMarkedForAFireMissionShowsItsMortarsRanges)
{
    CDemoMap map("battle-map-fire-platoon");
    START_DEMO(map, true);
    const Mortars m = SetUpMortars(map);
    ASSERT_NE(m.pLoaded, nullptr);
    ASSERT_GT(m.fRange, 0.0f);
    // The demo's mortars stand under the battalion: Mortar 41 joins
    // "1st Tank" for this test.
    CKDRUnits* pUnits = map.Doc().GetUnits();
    CHierarchyElement* pElement = pUnits->GetPresentHierarchy(kOwnSide)->FindElementByName("Mortar 41", TRUE);
    ASSERT_NE(pElement, nullptr);
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    pPlatoon->Add(pElement);

    ASSERT_TRUE(ZoomedOutOn(map, m.pLoaded, false, true, true));
    const QPointF at = map.ClientOf(m.pLoaded->m_fX, m.pLoaded->m_fY);
    const double dRadius = ClientMetres(map, m.pLoaded, m.fRange);
    const QImage before = map.Paint();
    map.Command(ID_ACTIONS_FIRE_MISSION);
    const QImage marked = map.Paint();
    map.View().m_bFireMissionPlanning = FALSE;
    EXPECT_GT(CountChanges(marked, before, at, dRadius, 0.0).nOnRing, static_cast<int>(dRadius))
        << "the marked platoon's mortar shows its range";

    // Once the platoon is chosen to fire, its blue circle is drawn at its
    // leader and again its mortar's range.
    auto* pList = new CTaskOrgArray;
    pList->m_nSide = kOwnSide;
    auto* pEntry = new CHierarchyTaskOrg;
    pEntry->m_strName = pPlatoon->m_strName;
    pList->Add(pEntry);
    delete map.View().m_pSelection;
    map.View().m_pSelection = pList;
    map.View().m_bSelectUnits = TRUE;
    const QImage chosen = map.Paint();
    map.View().m_bFireMissionPlanning = TRUE;
    const QImage firing = map.Paint();
    map.View().m_bFireMissionPlanning = FALSE;
    EXPECT_GT(CountChanges(firing, chosen, at, dRadius, 0.0).nOnRing, static_cast<int>(dRadius))
        << "the platoon firing shows its mortar's range";
}

TEST(BattleMapDemo, ABatteryChosenToFireShowsItsRangeWhileRangeArcsAreOn)
{
    CDemoMap map("battle-map-fire-unit");
    START_DEMO(map, true);
    Mortars m;
    ASSERT_NO_FATAL_FAILURE(ZoomedOutOnMortars(map, m));
    CKDRView& view = map.View();
    ChooseToFire(view, m);
    ASSERT_TRUE(view.m_bRangeArcs) << "range arcs are on by default";
    const QImage withArcs = map.Paint();
    view.m_bRangeArcs = FALSE;
    const QImage withoutArcs = map.Paint();
    view.m_bFireMissionPlanning = FALSE;
    const double dRadius = ClientMetres(map, m.pLoaded, m.fRange);
    const Changes changes =
        CountChanges(withArcs, withoutArcs, map.ClientOf(m.pLoaded->m_fX, m.pLoaded->m_fY), dRadius, 0.0);
    EXPECT_GT(changes.nOnRing, static_cast<int>(dRadius)) << "the munition's range circle";
}

TEST(BattleMapDemo, OnlyABatteryThatCanEmplaceShowsItsRangeWhenChosenToFire)
{
    // The range circle goes with the emplacing ability, not with the mode
    // the view is in: a mortar without it shows its blue circle alone.
    CDemoMap map("battle-map-fire-emplace");
    START_DEMO(map, true);
    Mortars m;
    ASSERT_NO_FATAL_FAILURE(ZoomedOutOnMortars(map, m));
    CKDRView& view = map.View();
    ASSERT_TRUE(view.m_bRangeArcs);
    const double dRadius = ClientMetres(map, m.pLoaded, m.fRange);
    const QPointF at = map.ClientOf(m.pLoaded->m_fX, m.pLoaded->m_fY);
    const struct
    {
        const char* what;
        bool bEmplace;
    } cases[] = {{"with the emplace ability", true}, {"without it", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.bEmplace)
        {
            CUnitCapArray* pCaps = m.pLoaded->m_pCapabilities;
            for (int i = pCaps->GetSize() - 1; i >= 0; --i)
                if (pCaps->GetAt(i) != nullptr && pCaps->GetAt(i)->GetType() == VCAP_EMPLACE)
                    pCaps->RemoveAt(i);
        }
        ASSERT_EQ((m.pLoaded->GetCapabilityMask() & VCAP_EMPLACE) != 0, c.bEmplace);
        ASSERT_TRUE(m.pLoaded->CanFireMission(map.Doc().GetDatabase()));
        view.m_bFireMissionPlanning = FALSE;
        const QImage idle = map.Paint();
        ChooseToFire(view, m);
        const QImage chosen = map.Paint();
        view.m_bFireMissionPlanning = FALSE;
        const Changes changes = CountChanges(chosen, idle, at, dRadius, 8.0);
        EXPECT_GT(changes.nNear, 10) << "the blue function circle";
        if (c.bEmplace)
            EXPECT_GT(changes.nOnRing, static_cast<int>(dRadius)) << "the munition's range circle";
        else
            EXPECT_EQ(changes.nOnRing, 0) << "no range circle";
    }
}

namespace
{
// Tank 12 with a field of fire of 1200 mils facing east, and its
// line-of-sight fan shown, alone or as a group's field of fire.
struct FanCase
{
    const char* what;
    BOOL CKDRView::*pOption;
};

CUnit* SetUpFan(CDemoMap& map, bool bGroup)
{
    int nTank = kUnset;
    CUnit* pTank = UnitNamed(map, kOwnSide, "Tank 12", &nTank);
    if (pTank == nullptr)
        return nullptr;
    pTank->SetFireControls(FALSE, 0, TRUE, 1000, 2200);
    CKDRView& view = map.View();
    if (bGroup)
    {
        auto* pList = new CTaskOrgArray;
        pList->m_nSide = kOwnSide;
        pList->Add(new CTaskOrg(nTank, 0));
        delete view.m_pSelection;
        view.m_pSelection = pList;
        view.m_bSelectUnits = TRUE;
        view.m_bGroupLOS = TRUE;
    }
    else
    {
        view.m_bLOSFan = TRUE;
        view.m_fLOSX = pTank->m_fX;
        view.m_fLOSY = pTank->m_fY;
        view.m_nLOSUnit = nTank;
        view.m_nLOSArray = 0;
        view.m_nLOSKind = kOwnSide;
    }
    // Zoomed out, so that the gun's range arcs and the fan lie on screen.
    return ZoomedOutOn(map, pTank, true, false, false) ? pTank : nullptr;
}
}  // namespace

TEST(BattleMapDemo, RangeArcsFireControlsAndFCExcludeShapeAUnitsFan)
{
    const FanCase cases[] = {
        {"Range Arcs", &CKDRView::m_bRangeArcs},
        {"Show Fire Controls", &CKDRView::m_bShowFireControls},
        {"FC Exclude", &CKDRView::m_bFCExclude},
    };
    for (const bool bGroup : {false, true})
    {
        CDemoMap map(bGroup ? "battle-map-group-fan" : "battle-map-fan");
        START_DEMO(map, true);
        CUnit* pTank = SetUpFan(map, bGroup);
        ASSERT_NE(pTank, nullptr);
        CKDRView& view = map.View();
        EXPECT_TRUE(view.m_bRangeArcs);
        EXPECT_TRUE(view.m_bShowFireControls);
        EXPECT_FALSE(view.m_bFCExclude);
        const QPointF at = map.ClientOf(pTank->m_fX, pTank->m_fY);
        const QImage byDefault = map.Paint();
        for (const FanCase& c : cases)
        {
            view.*c.pOption = !(view.*c.pOption);
            const QImage toggled = map.Paint();
            view.*c.pOption = !(view.*c.pOption);
            const Changes changes = CountChanges(byDefault, toggled, at, 0.0, 0.0);
            EXPECT_GT(changes.nElsewhere, 50) << c.what << (bGroup ? " (group)" : " (fan)");
        }

        // With FC Exclude the sight is shown all round, also west of the
        // tank, behind its field of fire; without, only within the field.
        view.m_bFCExclude = TRUE;
        const QImage excluded = map.Paint();
        view.m_bFCExclude = FALSE;
        const double dNear = ClientMetres(map, pTank, 100.0f);
        int nBehind = 0;
        for (int y = 0; y < excluded.height(); ++y)
            for (int x = 0; x < static_cast<int>(at.x() - dNear); ++x)
                if (excluded.pixel(x, y) != byDefault.pixel(x, y))
                    ++nBehind;
        EXPECT_GT(nBehind, 50) << (bGroup ? "group" : "fan") << ": the rays behind the field of fire";
    }
}

TEST(BattleMapDemo, ACarriersInformationSheetDrawsItsLinksToItsTeams)
{
    CDemoMap map("battle-map-carrier-links");
    START_DEMO(map, true);
    int nCarrier = kUnset;
    CUnit* pCarrier = UnitNamed(map, kOwnSide, "Carrier 31", &nCarrier);
    CUnit* pTeam = UnitNamed(map, kOwnSide, "Rifle Team 31");
    ASSERT_NE(pCarrier, nullptr);
    ASSERT_NE(pTeam, nullptr);
    ASSERT_TRUE(pTeam->IsCarried());
    // The team gets out and walks 150 m north of its carrier.
    auto* pDismount = dynamic_cast<CUCapDismount*>(pTeam->FindCapability(VCAP_DISMOUNT));
    ASSERT_NE(pDismount, nullptr);
    pDismount->m_bDismounted = TRUE;
    pTeam->m_fX = pCarrier->m_fX;
    pTeam->m_fY = pCarrier->m_fY + 150.0f;
    pTeam->m_pPath->ResetToPoint(pTeam->m_fX, pTeam->m_fY, FALSE);

    ShowEchelons(map, true, false, false);
    map.CentreOn(pCarrier->m_fX, pCarrier->m_fY + 75.0f);
    const QImage closed = map.Paint();
    CKDRView& view = map.View();
    view.m_nPopupUnit = nCarrier;
    view.m_nPopupArray = 0;
    view.m_nPopupKind = kOwnSide;
    map.Command(ID_UNIT_INFO);
    ASSERT_TRUE(view.GetInfoSheet() != nullptr && view.GetInfoSheet()->IsOpen());
    const QImage open = map.Paint();

    // The link's pixels lie on the segment between the two.
    const QPointF from = map.ClientOf(pCarrier->m_fX, pCarrier->m_fY);
    const QPointF to = map.ClientOf(pTeam->m_fX, pTeam->m_fY);
    const double dLength = std::hypot(to.x() - from.x(), to.y() - from.y());
    ASSERT_GT(dLength, 30.0);
    int nOnLink = 0;
    for (int i = 10; i < static_cast<int>(dLength) - 10; ++i)
    {
        const double k = i / dLength;
        const int x = static_cast<int>(from.x() + k * (to.x() - from.x()));
        const int y = static_cast<int>(from.y() + k * (to.y() - from.y()));
        if (open.pixel(x, y) != closed.pixel(x, y))
            ++nOnLink;
    }
    EXPECT_GT(nOnLink, static_cast<int>(dLength) - 30) << "the link runs from the carrier to its team";
    view.GetInfoSheet()->Close();
    EXPECT_EQ(map.Paint(), closed) << "the link goes with the sheet";
}
