/*
 * Implements a hierarchy element's storage, its tree picture and label, its detach and re-attach
 * steps, and the weapon sums used for platoon placement. Detach goes from a carrier to the
 * elements of its passengers through the hierarchy's FindElementOfUnit, then has the hierarchy
 * pick leaders again and redraw the item, and notifies the units component; Refresh clears the
 * detached mark again. The weapon sums walk a vehicle type's chassis mounts and then each turret's
 * mounts recursively. They use a fixed buffer of 32 weapons and fall back to the type's built
 * weapon list when more mounts are armed.
 */
#include "hierarchy/HierarchyElement.h"

#include "database/KDRDatabase.h"
#include "database/VCapTurret.h"
#include "database/Vehicle.h"
#include "database/VehicleArray.h"
#include "database/VehicleCapability.h"
#include "database/VehicleWeapon.h"
#include "database/Weapon.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchySupport.h"
#include "platform/core/Unset.h"
#include "units/CarriedUnit.h"
#include "units/KDRUnits.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(CHierarchyElement, CTaskOrg, 1)

using namespace hierarchy;

namespace
{
// A turret capability, told by its run-time record: no class derives from
// CVCapTurret, and the walks below ask this of every capability of every
// vehicle they sum.
const CVCapTurret* AsTurret(const CVehicleCapability* pCapability)
{
    return pCapability != nullptr && pCapability->GetRuntimeClass() == RUNTIME_CLASS(CVCapTurret)
               ? static_cast<const CVCapTurret*>(pCapability)
               : nullptr;
}

// The weapons of a vehicle type's weapon list in the list's own order
// (falling penetration; among equals as added: the chassis's mounts, then
// each turret's), gathered without building the list: the AI orders'
// position calculations sum them for every platoon they place. A type with
// more mounts than this holds is left to the list.
struct SListedMounts
{
    // Example: a type with 32 armed mounts fits exactly; the 33rd armed mount sets bOverflow and
    // the caller builds the real list instead.
    static constexpr int kMost = 32;
    const CWeapon* apWeapons[kMost] = {};
    int nMounts = 0;
    bool bOverflow = false;
};

void GatherMounts(SListedMounts& listed, const CVehicleWeaponArray* pMounts, const CVehicleCapArray* pCapabilities,
                  CKDRDatabase* pDatabase)
{
    // The overflow test in both loop conditions also stops the outer walk once a nested turret's
    // walk has overflowed.
    for (int i = 0; pMounts != nullptr && i < pMounts->GetSize() && !listed.bOverflow; ++i)
    {
        const CVehicleWeapon* pMount = pMounts->GetAt(i);
        // A mount whose weapon cannot be resolved is skipped and does not count toward kMost.
        const CWeapon* pWeapon = pMount != nullptr ? pMount->GetWeapon(pDatabase, nullptr) : nullptr;
        if (pWeapon == nullptr)
            continue;
        // Checked before inserting, so the buffer never holds more than kMost entries.
        if (listed.nMounts == SListedMounts::kMost)
        {
            listed.bOverflow = true;
            return;
        }
        int nAt = listed.nMounts;
        // The new weapon goes before the first one with strictly lower penetration, so equal
        // penetrations keep the order they were added in. Example: held penetrations 80, 50; a new
        // 50 lands at slot 2, and a new 60 at slot 1, pushing the 50 to slot 2.
        for (int j = 0; j < listed.nMounts; ++j)
        {
            if (listed.apWeapons[j]->m_nPenetration < pWeapon->m_nPenetration)
            {
                nAt = j;
                break;
            }
        }
        for (int j = listed.nMounts; j > nAt; --j)
            listed.apWeapons[j] = listed.apWeapons[j - 1];
        listed.apWeapons[nAt] = pWeapon;
        ++listed.nMounts;
    }
    // Turrets are walked after the chassis mounts, and a turret's own capabilities are walked too,
    // so turrets on turrets are gathered.
    for (int i = 0; pCapabilities != nullptr && i < pCapabilities->GetSize() && !listed.bOverflow; ++i)
    {
        if (const auto* pTurret = AsTurret(pCapabilities->GetAt(i)))
            GatherMounts(listed, pTurret->GetMounts(), pTurret->GetCapabilities(), pDatabase);
    }
}

// Every mount's weapon range (penetration at least nMinPenetration) and
// suppression radius, in mount order. The ranges are whole tens of metres,
// exact in a float whatever the order they are added in.
void SumMounts(const CVehicleWeaponArray* pMounts, const CVehicleCapArray* pCapabilities, int nMinPenetration,
               CKDRDatabase* pDatabase, float& fSum, int& nCount, double& dRadii, int& nMounts)
{
    for (int i = 0; pMounts != nullptr && i < pMounts->GetSize(); ++i)
    {
        const CVehicleWeapon* pMount = pMounts->GetAt(i);
        const CWeapon* pWeapon = pMount != nullptr ? pMount->GetWeapon(pDatabase, nullptr) : nullptr;
        if (pWeapon == nullptr)
            continue;
        // Every armed mount is counted and adds its suppression radius, whatever its penetration;
        // only the range sum is filtered by nMinPenetration.
        ++nMounts;
        dRadii += pMount->m_nSuppressionRadius;
        if (pWeapon->m_nPenetration < nMinPenetration)
            continue;
        fSum += static_cast<float>(pWeapon->m_nRange);
        ++nCount;
    }
    for (int i = 0; pCapabilities != nullptr && i < pCapabilities->GetSize(); ++i)
    {
        if (const auto* pTurret = AsTurret(pCapabilities->GetAt(i)))
            SumMounts(pTurret->GetMounts(), pTurret->GetCapabilities(), nMinPenetration, pDatabase, fSum, nCount,
                      dRadii, nMounts);
    }
}
}  // namespace

CHierarchyElement::CHierarchyElement()
    : m_bLeader(FALSE),
      m_bPlatoonLeader(FALSE),
      m_bCompanyLeader(FALSE),
      m_nValue(0),
      m_bDestroyed(FALSE),
      m_bMounted(FALSE),
      m_bMarked(FALSE),
      m_nState(0),
      m_bDetached(FALSE),
      m_hTreeItem(nullptr),
      m_nIndex(kUnset)
{
}

// Delegating first leaves m_nState at 0 and no tree item. A structure-only copy also keeps the
// default symbol type, texts, platoon and company leader marks and value.
CHierarchyElement::CHierarchyElement(const CHierarchyElement& source, BOOL bStructureOnly) : CHierarchyElement()
{
    m_nUnit = source.m_nUnit;
    m_nArray = source.m_nArray;
    m_bLeader = source.m_bLeader;
    m_strName = source.m_strName;
    m_nIndex = source.m_nIndex;
    m_bDestroyed = source.m_bDestroyed;
    m_bMounted = source.m_bMounted;
    m_bDetached = source.m_bDetached;
    m_bMarked = source.m_bMarked;
    if (!bStructureOnly)
    {
        m_strSymbolType = source.m_strSymbolType;
        m_strText2 = source.m_strText2;
        m_strText3 = source.m_strText3;
        m_strText4 = source.m_strText4;
        m_bPlatoonLeader = source.m_bPlatoonLeader;
        m_bCompanyLeader = source.m_bCompanyLeader;
        m_nValue = source.m_nValue;
    }
}

CHierarchyElement::~CHierarchyElement() = default;

void CHierarchyElement::Serialize(CArchive& ar)
{
    // The base entry's words come first, and the store and load branches must keep the same field
    // order, or older archives read into the wrong members.
    CTaskOrg::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_strSymbolType << m_strText2 << m_strText3 << m_strText4 << m_strName;
        StoreFlag(ar, m_bLeader);
        StoreFlag(ar, m_bPlatoonLeader);
        StoreFlag(ar, m_bCompanyLeader);
        StoreWord(ar, m_nValue);
        StoreWord(ar, m_nIndex);
        StoreFlag(ar, m_bDestroyed);
        StoreFlag(ar, m_bMounted);
        StoreFlag(ar, m_bDetached);
        StoreFlag(ar, m_bMarked);
    }
    else
    {
        ar >> m_strSymbolType >> m_strText2 >> m_strText3 >> m_strText4 >> m_strName;
        LoadFlag(ar, m_bLeader);
        LoadFlag(ar, m_bPlatoonLeader);
        LoadFlag(ar, m_bCompanyLeader);
        m_nValue = LoadWord(ar);
        m_nIndex = LoadWord(ar);
        LoadFlag(ar, m_bDestroyed);
        LoadFlag(ar, m_bMounted);
        LoadFlag(ar, m_bDetached);
        LoadFlag(ar, m_bMarked);
    }
}

int CHierarchyElement::AddToTaskOrg(CTaskOrgArray* pList) const
{
    // Answers 1 even when the unit already has an entry and nothing was added.
    if (pList == nullptr)
        return 0;
    // What AddUnique would refuse for a plain entry, asked before one is
    // made for it.
    if (pList->FindTaskOrg(m_nUnit, m_nArray) == kUnset)
        pList->Add(pList->NewEntry(m_nUnit, m_nArray));
    return 1;
}

int CHierarchyElement::GetTreeImage(const CStringArray& names, int nLevel) const
{
    const int nNames = names.GetSize();
    int nImage = 0;
    if (m_bDestroyed)
    {
        // Example with 5 names: destroyed is picture 48, or 52 when marked; the leader and
        // detached offsets are not applied to it.
        nImage = TREE_IMAGES_PER_NAME * nNames + TREE_IMAGES_PER_NAME;
    }
    else
    {
        if (m_bMounted)
        {
            nImage = TREE_IMAGES_PER_NAME * nNames;
        }
        else
        {
            // Example: symbol "X" is found as "X vehicle" at index 2, giving picture 16; as a
            // platoon's leader that becomes 17, and 21 when also marked. A symbol not in the list
            // falls back to group 0.
            const int nEntry = IndexOfName(names, m_strSymbolType + SYMBOL_SUFFIX_VEHICLE);
            nImage = nEntry >= 0 ? TREE_IMAGES_PER_NAME * nEntry : 0;
        }
        // Detachment wins over leadership.
        if (m_bDetached)
            nImage += TREE_IMAGE_DETACHED;
        else if (m_bLeader && nLevel == HIERARCHY_PLATOON)
            nImage += TREE_IMAGE_PLATOON_LEADER;
        else if (m_bLeader && nLevel == HIERARCHY_COMPANY)
            nImage += TREE_IMAGE_COMPANY_LEADER;
    }
    if (m_bMarked)
        nImage += TREE_IMAGE_MARKED;
    return nImage;
}

HTREEITEM CHierarchyElement::InsertTreeItem(CTreeCtrl* pTree, const CStringArray& names, HTREEITEM hParent, int nLevel)
{
    if (pTree == nullptr)
        return nullptr;
    const int nImage = GetTreeImage(names, nLevel);
    m_hTreeItem = pTree->InsertItem(m_strName, nImage, nImage, hParent, TVI_LAST);
    return m_hTreeItem;
}

CString CHierarchyElement::GetLabel(CKDRDatabase* pDatabase, CKDRUnits* pUnits, int nSide) const
{
    if (pDatabase == nullptr || pUnits == nullptr || m_bDestroyed)
        return CString();
    const CUnit* pUnit = GetUnit(pUnits, nSide);
    const CVehicle* pVehicle = VehicleOf(pUnit, pDatabase);
    if (pVehicle == nullptr)
        return CString();
    // Example: "Alpha\t\t(Tank, mounted, detached)".
    CString label = pUnit->m_strName + "\t\t(" + pVehicle->m_strName;
    if (m_bMounted)
        label += ", mounted";
    if (m_bDetached)
        label += ", detached";
    return label + ")";
}

int CHierarchyElement::Refresh(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, int nLevel)
{
    if (m_bDestroyed)
        return 0;
    // An attached, living element answers 1 without touching its unit or its tree item.
    if (!m_bDetached)
        return 1;
    if (pHierarchy == nullptr)
        return 0;
    const CUnit* pUnit = GetUnit(pUnits, pHierarchy->m_nSide);
    if (pUnit == nullptr)
        return 0;
    // Mounted and destroyed are only ever set from the unit here, never cleared.
    if (pUnit->IsCarried() && !m_bMounted)
        m_bMounted = TRUE;
    if (pUnit->m_bDestroyed && !m_bDestroyed)
        m_bDestroyed = TRUE;
    m_bDetached = FALSE;
    // Redrawn after the flags change, so the item loses its detached picture.
    pHierarchy->RefreshElementItem(this, nLevel, CString());
    return 1;
}

BOOL CHierarchyElement::IsDetachedAlive() const { return m_bDetached && !m_bDestroyed; }

void CHierarchyElement::Detach(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                               BOOL bMarkStates)
{
    std::vector<const CHierarchyElement*> walked;
    DetachOnce(pHierarchy, pUnits, pDatabase, bMarkStates, walked);
}

void CHierarchyElement::DetachOnce(CHierarchyArray* pHierarchy, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                   BOOL bMarkStates, std::vector<const CHierarchyElement*>& walked)
{
    // Carriers may carry one another in a corrupt or hand-edited state:
    // each element is walked once, so the recursion always ends.
    if (std::find(walked.begin(), walked.end(), this) != walked.end())
        return;
    walked.push_back(this);

    // bChanged decides whether the hierarchy, tree and units are told at the end; bLost whether
    // leaders must be picked again.
    const BOOL bNewlyDetached = !m_bDetached;
    m_bDetached = TRUE;
    BOOL bChanged = bNewlyDetached;
    BOOL bLost = bNewlyDetached;
    // Without a hierarchy the element keeps the detached mark, and no passengers, leaders, tree
    // item or units are touched.
    if (pHierarchy == nullptr)
        return;

    const int nSide = pHierarchy->m_nSide;
    CUnit* pUnit = GetUnit(pUnits, nSide);
    if (pUnit != nullptr)
    {
        if (!m_bMounted && pUnit->IsCarried())
        {
            m_bMounted = TRUE;
            bChanged = TRUE;
        }
        if (!m_bDestroyed && pUnit->m_bDestroyed)
        {
            m_bDestroyed = TRUE;
            bChanged = TRUE;
            bLost = TRUE;
        }
        if ((pUnit->GetCapabilityMask() & VCAP_PERSONNEL_CARRIER) != 0)
        {
            auto* pCarrier = dynamic_cast<CUCapPersonnelCarrier*>(pUnit->FindCapability(VCAP_PERSONNEL_CARRIER));
            if (pCarrier != nullptr && pCarrier->m_pPassengers != nullptr)
            {
                // Each passenger element is detached through the same walked list, so a carrier
                // that reappears further down is skipped.
                for (int i = 0; i < pCarrier->m_pPassengers->GetSize(); ++i)
                {
                    const CCarriedUnit* pCarried = pCarrier->m_pPassengers->GetAt(i);
                    if (pCarried == nullptr)
                        continue;
                    int nLevel = 0;
                    CHierarchyElement* pPassenger =
                        pHierarchy->FindElementOfUnit(pCarried->m_nUnit, pCarried->m_nArray, pCarried->m_nKind, nLevel);
                    if (pPassenger != nullptr)
                        pPassenger->DetachOnce(pHierarchy, pUnits, pDatabase, bMarkStates, walked);
                }
            }
        }
    }

    // An element that was already detached and gained no new mounted or destroyed state causes no
    // redraw or notification, though its passengers were still walked.
    if (!bChanged)
        return;
    // Only a leader that was newly detached or newly destroyed triggers the repick; merely
    // becoming mounted does not.
    if (bLost && m_bLeader)
        pHierarchy->RepickLeaders(bMarkStates, pUnits, pDatabase);
    int nLevel = 0;
    // Called for the container level it writes into nLevel; that level chooses the item's picture.
    pHierarchy->FindElementOfUnit(m_nUnit, m_nArray, nSide, nLevel);
    pHierarchy->RefreshElementItem(this, nLevel, CString());
    if (pUnit != nullptr)
        pUnit->m_bMarchSpeed = FALSE;
    // bNewlyDetached tells whether this call detached the element or only updated an element that
    // was already detached.
    if (pUnits != nullptr)
        pUnits->NotifyElementOfUnit(m_nUnit, m_nArray, nSide, bNewlyDetached, pDatabase);
}

int CHierarchyElement::SumWeaponValue(int nRoleMask, int nMinPenetration, int nSide, CKDRUnits* pUnits,
                                      CKDRDatabase* pDatabase, float& fSum, int& nCount) const
{
    if (pUnits == nullptr || pDatabase == nullptr)
        return 0;
    const CVehicleArray* pVehicles = pDatabase->GetVehicleArray();
    const CWeaponArray* pWeapons = pDatabase->GetWeaponArray();
    // A missing or empty vehicle or weapon table answers 0; a missing unit, vehicle type or role
    // mismatch below answers 1 with nothing added.
    if (pVehicles == nullptr || pVehicles->GetSize() == 0 || pWeapons == nullptr || pWeapons->GetSize() == 0)
        return 0;
    CVehicle* pVehicle = GetVehicle(pUnits, pDatabase, nSide);
    if (pVehicle == nullptr || !RoleMatches(pVehicle->m_nRoleMask, nRoleMask))
        return 1;
    auto add = [&](const CWeapon* pWeapon)
    {
        if (pWeapon == nullptr || pWeapon->m_nPenetration < nMinPenetration)
            return;
        fSum += static_cast<float>(pWeapon->m_nRange);
        ++nCount;
    };
    SListedMounts listed;
    GatherMounts(listed, pVehicle->GetChassisMounts(), pVehicle->GetCapabilities(), pDatabase);
    // Adding in the gathered order follows the weapon list's order without allocating the list.
    if (!listed.bOverflow)
    {
        for (int i = 0; i < listed.nMounts; ++i)
            add(listed.apWeapons[i]);
        return 1;
    }
    // The built list is owned here and freed on return.
    std::unique_ptr<CVehicleWeaponArray> pList(pVehicle->BuildWeaponList(pDatabase));
    for (int i = 0; pList != nullptr && i < pList->GetSize(); ++i)
    {
        const CVehicleWeapon* pMount = pList->GetAt(i);
        add(pMount != nullptr ? pMount->GetWeapon(pDatabase, nullptr) : nullptr);
    }
    return 1;
}

BOOL CHierarchyElement::SumMountFigures(const CVehicle* pVehicle, int nMinPenetration, CKDRDatabase* pDatabase,
                                         float& fSum, int& nCount, double& dRadii)
{
    if (pVehicle == nullptr || pDatabase == nullptr)
        return FALSE;
    const CWeaponArray* pWeapons = pDatabase->GetWeaponArray();
    if (pWeapons == nullptr || pWeapons->GetSize() == 0)
        return FALSE;
    // Totals are gathered in locals, so the caller's fSum, nCount and dRadii stay untouched when
    // FALSE is answered.
    float fRanges = 0.0f;
    int nRanged = 0;
    double dSum = 0.0;
    int nMounts = 0;
    SumMounts(pVehicle->GetChassisMounts(), pVehicle->GetCapabilities(), nMinPenetration, pDatabase, fRanges, nRanged,
              dSum, nMounts);
    // SumWeaponValue lists more mounts than its walk holds another way.
    if (nMounts > SListedMounts::kMost)
        return FALSE;
    fSum += fRanges;
    nCount += nRanged;
    dRadii += dSum;
    return TRUE;
}

int CHierarchyElement::GetVehicleRoleFlags(CKDRUnits* pUnits, CKDRDatabase* pDatabase, int nSide) const
{
    const CVehicle* pVehicle = GetVehicle(pUnits, pDatabase, nSide);
    return pVehicle != nullptr ? pVehicle->m_nRoleMask : 0;
}
