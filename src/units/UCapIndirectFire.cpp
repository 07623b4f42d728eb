/*
 * Builds, stores and keeps the munition counts of a battery capability and of two ammunition
 * carrier capabilities. The battery starts with the vehicle capability's full load and an empty
 * mission queue. While the queue steps through a mission, it asks the battery for munitions by
 * type and takes rounds off one at a time. When a mission is cancelled or goes before another, the
 * queue gives up the laying through AbandonLaying and GiveUpLaying. Both ReceiveAmmunition methods
 * move rounds through TopUpLoad, and Validate decides when a saved load is replaced by a full one.
 */
#include "units/UCapIndirectFire.h"

#include "battlefield/FireMissionArray.h"
#include "database/IFAmmo.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "database/Weapon.h"
#include "orders/RecordIO.h"
#include "platform/ui/Command.h"
#include "platform/ui/Display.h"
#include "shell/SoundService.h"
#include "units/UnitMoveSupport.h"

#include <algorithm>

// CUCapIFAmmoCarrier names CUCapDFAmmoCarrier as its base, so it has no Serialize of its own: it
// stores its load through the inherited one, and the serial class is what tells the two carriers
// apart.
IMPLEMENT_SERIAL(CUCapIndirectFire, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapDFAmmoCarrier, CUnitCapability, 1)
IMPLEMENT_SERIAL(CUCapIFAmmoCarrier, CUCapDFAmmoCarrier, 1)

using record::SerializeFlag;
using record::SerializeWord;

// Both owned objects exist from construction on, and every other member takes its in-class
// default, so stored values 2 and 3 begin at -99 and the cycle begins idle.
CUCapIndirectFire::CUCapIndirectFire() : m_pMissions(new CFireMissionArray), m_pFlashSprite(new CSprite) {}

// Delegates first so the mission array and sprite exist before anything else; a null vehicle
// capability leaves the battery with an empty munition list.
CUCapIndirectFire::CUCapIndirectFire(const CVCapIndirectFire* pVehicleCap) : CUCapIndirectFire()
{
    if (pVehicleCap != nullptr)
        m_ammo = pVehicleCap->m_ammo;
}

// Reset and AttachVehicleCapability replace these two pointers with fresh allocations, so the
// destructor frees whichever objects are current.
CUCapIndirectFire::~CUCapIndirectFire()
{
    delete m_pFlashSprite;
    delete m_pMissions;
}

// One order serves both reading and writing, and it must match the stored form in the header,
// including stored flag 2 before flag 1. Moving any line reads old saved games into the wrong
// fields. The azimuth, the sprite and m_bFlashLoaded are not stored.
void CUCapIndirectFire::Serialize(CArchive& ar)
{
    m_pMissions->Serialize(ar);
    SerializeFlag(ar, m_bTraversing);
    SerializeWord(ar, m_nTraverseLeft);
    SerializeFlag(ar, m_bComputing);
    SerializeWord(ar, m_nComputeLeft);
    SerializeFlag(ar, m_bLoading);
    SerializeWord(ar, m_nLoadLeft);
    SerializeFlag(ar, m_bShot);
    SerializeWord(ar, m_nShotStage);
    SerializeFlag(ar, m_bVolleyReport);
    SerializeWord(ar, m_nVolleySize);
    SerializeWord(ar, m_nVolleyCount);
    SerializeWord(ar, m_nStoredValue1);
    SerializeFlag(ar, m_bUnloading);
    SerializeWord(ar, m_nStoredValue2);
    SerializeWord(ar, m_nStoredValue3);
    SerializeFlag(ar, m_bStoredFlag2);
    SerializeFlag(ar, m_bStoredFlag1);
    SerializeAmmoEntries(ar, m_ammo);
}

// Goes in list order and answers the first entry whose database munition shares any bit with the
// type mask; entries the database lacks are passed over. Rounds are not checked, so a position
// holding 0 rounds can be answered.
int CUCapIndirectFire::GetPositionOfType(int nMunitionType, CKDRDatabase* pDatabase) const
{
    if (pDatabase == nullptr)
        return -1;
    for (size_t i = 0; i < m_ammo.size(); ++i)
    {
        const CIFAmmo* pAmmo = pDatabase->GetIFAmmo(m_ammo[i].m_nIndex);
        if (pAmmo != nullptr && (pAmmo->m_nMunitionType & nMunitionType) != 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CUCapIndirectFire::GetRoundsAt(int nPosition) const
{
    // Both ends are checked before indexing, so the -1 that GetPositionOfType gives for "none"
    // turns into 0 rounds here.
    if (nPosition < 0 || static_cast<size_t>(nPosition) >= m_ammo.size())
        return 0;
    return m_ammo[static_cast<size_t>(nPosition)].m_nNumber;
}

// Matches by munition index rather than by position, and stops at the first matching entry: if
// that entry holds 0 rounds the answer is FALSE, whatever later entries hold.
BOOL CUCapIndirectFire::FireRound(int nMunitionIndex, const CVCapIndirectFire* pVehicleCap)
{
    for (CAmmoEntry& entry : m_ammo)
    {
        if (entry.m_nIndex != nMunitionIndex)
            continue;
        if (entry.m_nNumber <= 0)
            return FALSE;
        --entry.m_nNumber;
        // The sound needs the service, the capability and a sound name; when one is missing the
        // round is still taken and TRUE is still answered.
        if (CSoundService* pSound = GetSoundService();
            pSound != nullptr && pVehicleCap != nullptr && !pVehicleCap->m_strShotSound.IsEmpty())
            pSound->PlayArtillerySound(pVehicleCap->m_strShotSound);
        return TRUE;
    }
    return FALSE;
}

void CUCapIndirectFire::AbandonLaying(const CVCapIndirectFire* pVehicleCap, CFireMission* pGivenUp)
{
    // Left up, the round would fly at the next step of whichever mission is
    // first then: at its target, unlaid, and from its munition.
    if (IsRoundUp())
    {
        m_bShot = FALSE;
        m_nShotStage = 0;
    }
    // Read before GiveUpLaying, because ClearCycle inside it resets m_bLoading and would always
    // make this FALSE.
    const BOOL bUnload = m_bLoading && pVehicleCap != nullptr && !unit_move::IsDeployment();
    GiveUpLaying(pGivenUp);
    if (bUnload)
    {
        m_bUnloading = TRUE;
        // Set after ClearCycle has zeroed the count. For example, a shot time of 5 gives 10
        // seconds of unloading, which Update's unloading branch counts down.
        m_nLoadLeft = 2 * pVehicleCap->m_nShotTime;
    }
}

void CUCapIndirectFire::GiveUpLaying(CFireMission* pGivenUp)
{
    // CTime(0) stands for "no impact time", which GetMissionRows shows as the method instead of a
    // time; a null mission only clears the cycle.
    if (pGivenUp != nullptr && pGivenUp->m_nMethod != FIRE_TOT)
        pGivenUp->m_tImpactTime = CTime(0);
    ClearCycle();
}

// Leaves m_bShot, m_nShotStage and the volley counters alone, so a shot already fired keeps
// advancing its stages in Update and its flash still draws.
int CUCapIndirectFire::ClearCycle()
{
    m_bTraversing = FALSE;
    m_nTraverseLeft = 0;
    m_bComputing = FALSE;
    m_nComputeLeft = 0;
    m_bLoading = FALSE;
    m_nLoadLeft = 0;
    m_bUnloading = FALSE;
    return 0;
}

// ---------------------------------------------------------------------------

CUCapDFAmmoCarrier::CUCapDFAmmoCarrier(const CVCapDFAmmoCarrier* pVehicleCap)
{
    // Built from a null capability, the carrier starts with an empty load, which HasAmmunition
    // reports as no rounds.
    if (pVehicleCap != nullptr)
        m_load = pVehicleCap->m_ammo;
}

void CUCapDFAmmoCarrier::Serialize(CArchive& ar) { SerializeAmmoEntries(ar, m_load); }

// The IF carrier keeps its load exactly as the DF carrier does; only GetType, GetName and the item
// name lookup differ.
CUCapIFAmmoCarrier::CUCapIFAmmoCarrier(const CVCapIFAmmoCarrier* pVehicleCap) : CUCapDFAmmoCarrier(pVehicleCap) {}

// ---------------------------------------------------------------------------
// Loads: what the battery and the carriers show and take

BOOL TopUpLoad(CAmmoEntryList& load, const CAmmoEntryList& full, CAmmoEntryList& supply)
{
    // With lists of unequal length, or an empty load, nothing moves and the supply is left
    // untouched.
    if (load.empty() || load.size() != full.size())
        return FALSE;
    BOOL bMoved = FALSE;
    for (size_t i = 0; i < load.size(); ++i)
    {
        // Entries are paired by position, so an entry whose item differs from the vehicle's entry
        // at the same place takes nothing.
        if (load[i].m_nIndex != full[i].m_nIndex)
            continue;
        // A load already above its full count gives negative room, and the loop below then breaks
        // at once.
        int nRoom = full[i].m_nNumber - load[i].m_nNumber;
        // Draws from every supply entry of the same item, in order, until the room is filled. For
        // example, full 20 and load 12 give room 8; supply entries of 5 and 10 give up 5 and then
        // 3, leaving the load at 20 and the supply at 0 and 7.
        for (CAmmoEntry& source : supply)
        {
            if (nRoom <= 0)
                break;
            if (source.m_nIndex != load[i].m_nIndex || source.m_nNumber <= 0)
                continue;
            const int nTaken = std::min(nRoom, source.m_nNumber);
            source.m_nNumber -= nTaken;
            load[i].m_nNumber += nTaken;
            nRoom -= nTaken;
            bMoved = TRUE;
        }
    }
    return bMoved;
}

// The cast to the DF base accepts both kinds of carrier, so the type check is what limits the
// battery to IF carriers. The full counts come from the vehicle's indirect-fire capability, and
// the database argument is not used.
BOOL CUCapIndirectFire::ReceiveAmmunition(CUnitCapability* pCarrier, CVehicle* pVehicle, CKDRDatabase*)
{
    auto* pSupplier = dynamic_cast<CUCapDFAmmoCarrier*>(pCarrier);
    if (pSupplier == nullptr || pSupplier->GetType() != VCAP_IF_AMMO_CARRIER || pVehicle == nullptr)
        return FALSE;
    const auto* pGun = dynamic_cast<const CVCapIndirectFire*>(pVehicle->FindCapability(VCAP_INDIRECT_FIRE));
    return pGun != nullptr && TopUpLoad(m_ammo, pGun->m_ammo, pSupplier->m_load);
}

void CUCapIndirectFire::GetAmmunitionLines(CStringList& lines, CKDRDatabase* pDatabase)
{
    for (const CAmmoEntry& entry : m_ammo)
    {
        // With no database, or a munition it does not know, the entry gives no line.
        const CIFAmmo* pAmmo = pDatabase != nullptr ? pDatabase->GetIFAmmo(entry.m_nIndex) : nullptr;
        if (pAmmo == nullptr)
            continue;
        CString line;
        line.Format("%s\t%d", pAmmo->m_strName.GetString(), entry.m_nNumber);
        lines.AddTail(line);
    }
}

// Replaces m_ammo, items and counts alike, during deployment or when its length differs from the
// vehicle's list; otherwise the spent counts stay. Every path answers FALSE and leaves the report
// untouched.
BOOL CUCapIndirectFire::Validate(CVehicle*, CVehicleCapability* pVehicleCap, CKDRDatabase*, CString&)
{
    const auto* pGun = dynamic_cast<const CVCapIndirectFire*>(pVehicleCap);
    if (pGun == nullptr)
        return FALSE;
    if (!unit_move::IsDeployment() && m_ammo.size() == pGun->m_ammo.size())
        return FALSE;
    m_ammo = pGun->m_ammo;
    return FALSE;
}

// The Upload item is placed under the unit popup's Actions submenu; when either submenu is
// missing, nothing is added.
void CUCapDFAmmoCarrier::AddMenuItems(CMenu* pMenu)
{
    CMenu* pPopup = pMenu != nullptr ? pMenu->GetSubMenu(UNIT_MENU_POPUP) : nullptr;
    CMenu* pActions = pPopup != nullptr ? pPopup->GetSubMenu(UNIT_MENU_ACTIONS) : nullptr;
    if (pActions == nullptr)
        return;
    // Finding ID_UNIT_UPLOAD already there ends the call, so calling this repeatedly still shows
    // the item once.
    for (UINT i = 0; i < pActions->GetMenuItemCount(); ++i)
    {
        if (pActions->GetMenuItemID(static_cast<int>(i)) == ID_UNIT_UPLOAD)
            return;
    }
    pActions->AppendMenu(MF_STRING, ID_UNIT_UPLOAD, "&Upload");
}

BOOL CUCapDFAmmoCarrier::HasAmmunition() const
{
    for (const CAmmoEntry& entry : m_load)
    {
        // An entry with a negative item index counts as empty even when it holds rounds.
        if (entry.m_nIndex >= 0 && entry.m_nNumber > 0)
            return TRUE;
    }
    return FALSE;
}

CString CUCapDFAmmoCarrier::GetItemName(int nIndex, CKDRDatabase* pDatabase) const
{
    const CWeapon* pWeapon = pDatabase != nullptr ? pDatabase->GetWeapon(nIndex) : nullptr;
    return pWeapon != nullptr ? pWeapon->m_strName : CString();
}

CString CUCapIFAmmoCarrier::GetItemName(int nIndex, CKDRDatabase* pDatabase) const
{
    const CIFAmmo* pAmmo = pDatabase != nullptr ? pDatabase->GetIFAmmo(nIndex) : nullptr;
    return pAmmo != nullptr ? pAmmo->m_strName : CString();
}

// Uses two tabs where the battery's lines use one. Through the virtual GetItemName, the DF carrier
// looks items up in the weapon list and the IF carrier in the munition array.
void CUCapDFAmmoCarrier::GetAmmunitionLines(CStringList& lines, CKDRDatabase* pDatabase)
{
    for (const CAmmoEntry& entry : m_load)
    {
        const CString strName = GetItemName(entry.m_nIndex, pDatabase);
        // An item the database lacks gives an empty name and no line; so does a known item whose
        // name is empty.
        if (strName.IsEmpty())
            continue;
        CString line;
        line.Format("%s\t\t%d", strName.GetString(), entry.m_nNumber);
        lines.AddTail(line);
    }
}

BOOL CUCapDFAmmoCarrier::ReceiveAmmunition(CUnitCapability* pCarrier, CVehicle* pVehicle, CKDRDatabase*)
{
    auto* pSupplier = dynamic_cast<CUCapDFAmmoCarrier*>(pCarrier);
    // The supplier must be another carrier of exactly this carrier's type, so a DF carrier never
    // tops up from an IF carrier, nor the reverse.
    if (pSupplier == nullptr || pSupplier == this || pSupplier->GetType() != GetType() || pVehicle == nullptr)
        return FALSE;
    // The full counts come from the vehicle capability whose type matches this carrier's own type.
    const auto* pFull = dynamic_cast<const CVCapDFAmmoCarrier*>(pVehicle->FindCapability(static_cast<int>(GetType())));
    return pFull != nullptr && TopUpLoad(m_load, pFull->m_ammo, pSupplier->m_load);
}

BOOL CUCapDFAmmoCarrier::Validate(CVehicle*, CVehicleCapability* pVehicleCap, CKDRDatabase*, CString&)
{
    const auto* pFull = dynamic_cast<const CVCapDFAmmoCarrier*>(pVehicleCap);
    if (pFull == nullptr)
        return FALSE;
    // Refilled "every time", every carrier would come back full whenever a
    // saved game reopens: the load is the battle's, as a battery's is.
    if (!unit_move::IsDeployment() && m_load.size() == pFull->m_ammo.size())
        return FALSE;
    m_load = pFull->m_ammo;
    return FALSE;
}
