#pragma once
// A small world for the AI order data items: an equipment database of four
// vehicle types with known reach and area, a units component that holds
// side 1's units and hierarchy in the test's hands, and a flat open map of
// 5 x 5 km with an empty help map that a test may fill.

#include "units/HeldUnits.h"
#include "units/UnitTestSupport.h"

#include "ai/AIPositionQueries.h"
#include "ai/UOrdAIOrderData.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "battlefield/AITerrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "database/IFAmmo.h"
#include "database/KillPercentage.h"
#include "database/VCapIndirectFire.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyCompany.h"
#include "hierarchy/HierarchyElement.h"
#include "orders/NodeArray.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace aiworld
{
constexpr int kSide = 1;
// Vehicle types.
constexpr int kTank = 0;       // attack; a 1500 m gun; area 25 m
constexpr int kEngineer = 1;   // engineer; a 500 m gun; area 5 m
constexpr int kHowitzer = 2;   // indirect fire; 6000 m munition; area 10 m
constexpr int kTruck = 3;      // service support; no weapon
constexpr int kGunRange = 1500;
constexpr int kHowitzerReach = 6000;
constexpr float kMapSize = 5000.0f;

inline CVehicle* MakeAIVehicle(const char* name, int nRoles, int nWeapon, int nSuppression)
{
    auto* pVehicle = new CVehicle;
    pVehicle->m_strName = name;
    pVehicle->m_nRoleMask = nRoles;
    pVehicle->m_nTargetValue = 5;
    pVehicle->m_nThreatValue = 3;
    if (nWeapon >= 0)
    {
        CVehicleWeapon* pMount = MakeMount(nWeapon, 40);
        pMount->m_nSuppressionRadius = nSuppression;
        pVehicle->GetChassisMounts()->Add(pMount);
    }
    pVehicle->GetKillPercentages()->Add(new CWeaponPercentages(50, 50, 50, 50, 0));
    pVehicle->GetKillPercentages()->Add(new CWeaponPercentages(50, 50, 50, 50, 0));
    return pVehicle;
}
}  // namespace aiworld

class CAIDataWorld
{
public:
    CAIDataWorld()
    {
        using namespace aiworld;
        auto* pWeapons = new CWeaponArray;
        pWeapons->Add(MakeWeapon("Gun", 10, kGunRange / 10));
        pWeapons->Add(MakeWeapon("Short gun", 10, 50));
        auto* pVehicles = new CVehicleArray;
        pVehicles->Add(MakeAIVehicle("Tank", 0x1, 0, 250));
        pVehicles->Add(MakeAIVehicle("Engineer", 0x400, 1, 50));
        CVehicle* pHowitzer = MakeAIVehicle("Howitzer", 0x2, 1, 100);
        auto* pAmmo = new CIFAmmo;
        pAmmo->m_strName = "Shell";
        pAmmo->m_nRange = kHowitzerReach;
        pAmmo->m_nMunitionType = 1;
        pVehicles->GetAmmo()->Add(pAmmo);
        auto* pCap = new CVCapIndirectFire;
        pCap->m_ammo.push_back(CAmmoEntry{0, 20});
        pHowitzer->GetCapabilities()->Add(pCap);
        pVehicles->Add(pHowitzer);
        pVehicles->Add(MakeAIVehicle("Truck", 0x800, -1, 0));
        m_db.Load(pWeapons, pVehicles);
        auto* pElevation = new CElevationMap;
        pElevation->SetGeometry(static_cast<int>(kMapSize), static_cast<int>(kMapSize), 0, 0, 1);
        m_map.SetElevationMap(pElevation);
        m_pHelpMap = new CAITerrainArray;
        m_map.SetHelpMap(m_pHelpMap);
        m_pSide = new CHierarchyArray;
        m_pSide->m_nSide = kSide;
        m_units.m_pHierarchy[kSide] = m_pSide;
        m_units.m_bHierarchy[kSide] = TRUE;
    }

    CKDRDatabase* Db() { return m_db.Db(); }
    CKDRUnits* Units() { return &m_units; }
    CHeldUnits& Held() { return m_units; }
    CKDRGameMap* Map() { return &m_map; }
    CAITerrainArray* HelpMap() { return m_pHelpMap; }
    CHierarchyArray* Side() { return m_pSide; }

    // A platoon of vehicles of the types, in a row eastward from (x, y),
    // its first vehicle the leader; added to the container (the side's
    // hierarchy when null).
    CHierarchyPlatoon* AddPlatoon(const char* name, std::initializer_list<int> types, float fX = 1000.0f,
                                  float fY = 1000.0f, CHierarchyPlatoon* pParent = nullptr)
    {
        auto* pPlatoon = new CHierarchyPlatoon;
        pPlatoon->m_strName = name;
        pPlatoon->m_nSide = aiworld::kSide;
        int i = 0;
        for (int nType : types)
        {
            CUnit* pUnit = m_units.Place(aiworld::kSide, 0, fX + 10.0f * static_cast<float>(i), fY, nType);
            auto* pElement = new CHierarchyElement;
            pElement->m_strName.Format("%s %d", name, i + 1);
            pElement->m_nUnit = m_units.GetUnitArray(0, aiworld::kSide)->GetSize() - 1;
            pElement->m_nArray = 0;
            pElement->m_bLeader = i == 0;
            pElement->m_bPlatoonLeader = TRUE;
            pElement->m_bCompanyLeader = TRUE;
            (void)pUnit;
            pPlatoon->Add(pElement);
            ++i;
        }
        (pParent != nullptr ? pParent : m_pSide)->Add(pPlatoon);
        return pPlatoon;
    }

    CHierarchyCompany* AddCompany(const char* name)
    {
        auto* pCompany = new CHierarchyCompany;
        pCompany->m_strName = name;
        pCompany->m_nSide = aiworld::kSide;
        m_pSide->Add(pCompany);
        return pCompany;
    }

    // A help-map support-by-fire item of one position at (x, y) facing the
    // direction, with the flags.
    CAITerrainSBF* AddSBFItem(const char* name, float fX, float fY, float fFacing, int nFlags)
    {
        auto* pItem = new CAITerrainSBF;
        pItem->SetName(name);
        pItem->SetPositions({AISBFPosition{fX, fY, fFacing, nFlags}});
        pItem->Rebuild();
        m_pHelpMap->Add(pItem);
        return pItem;
    }

private:
    CUnitTestDatabase m_db;
    CHeldUnits m_units;
    CKDRGameMap m_map;
    CAITerrainArray* m_pHelpMap;  // the map's
    CHierarchyArray* m_pSide;     // the units component's
};

// The names of a group's platoons, in order.
inline std::vector<CString> PlatoonNames(const CHierarchyArray* pGroup)
{
    std::vector<CString> names;
    for (int i = 0; pGroup != nullptr && i < pGroup->GetSize(); ++i)
    {
        if (const auto* pPlatoon = dynamic_cast<const CHierarchyPlatoon*>(pGroup->GetChild(i)))
            names.push_back(pPlatoon->m_strName);
    }
    return names;
}

// The map's answers, with a test's own blocked ground on top and the
// help-map searches' arguments kept.
class CTestQueries : public CAIPositionQueries
{
public:
    using CAIPositionQueries::CAIPositionQueries;

    struct IFSearch
    {
        float lo, hi, nearDistance, farDistance;
    };

    int IsPointBlocked(float x, float y, CKDRObstacles* obstacles, int moverFlags, int moverSide,
                       int abilityMask) const override
    {
        ++m_nPointTests;
        if (m_blocked && m_blocked(x, y))
            return 1;
        return CAIPositionQueries::IsPointBlocked(x, y, obstacles, moverFlags, moverSide, abilityMask);
    }
    int FindSegmentBlock(CKDRObstacles* obstacles, float x1, float y1, float x2, float y2, float* blockedX,
                         float* blockedY, float width, float extraLength, int moverFlags, int moverSide,
                         CAITerrainRegion** region, CTerrain** feature, CObstacle** obstacle, int* marker,
                         int abilityMask) const override
    {
        if (m_segment)
        {
            float fX = 0.0f;
            float fY = 0.0f;
            if (m_segment(x1, y1, x2, y2, fX, fY))
            {
                *blockedX = fX;
                *blockedY = fY;
                return 1;
            }
        }
        return CAIPositionQueries::FindSegmentBlock(obstacles, x1, y1, x2, y2, blockedX, blockedY, width, extraLength,
                                                    moverFlags, moverSide, region, feature, obstacle, marker,
                                                    abilityMask);
    }
    CAITerrainArray* FindIFPositions(float x, float y, float lo, float hi, float nearDistance,
                                     float farDistance) const override
    {
        m_ifSearches.push_back({lo, hi, nearDistance, farDistance});
        return CAIPositionQueries::FindIFPositions(x, y, lo, hi, nearDistance, farDistance);
    }

    // Points a test blocks, beside the map's own.
    std::function<bool(float, float)> m_blocked;
    // A segment a test blocks, with the blocked point.
    std::function<bool(float, float, float, float, float&, float&)> m_segment;
    mutable int m_nPointTests = 0;
    mutable std::vector<IFSearch> m_ifSearches;
};
