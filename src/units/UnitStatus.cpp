// The lines the unit windows show for one unit: its state, then its
// weapons. What only the owner would know (suppression and protection
// figures, remaining times, standing orders) is shown for the player's own
// units alone, so an enemy's window tells no more than the eye would.
//
// The aircraft line is headed "AGL Altitude", above ground level: it shows
// the flying height, not the altitude over the map datum that the flight
// capabilities also keep (that one would put a hovering helicopter on a
// hill hundreds of metres up).

#include "units/Unit.h"

#include "platform/core/Collections.h"
#include "units/UCapKinds.h"
#include "units/UnitCapability.h"
#include "units/UnitWeapon.h"

#include <algorithm>

namespace
{
// Looks up the capability kept under one type bit and casts it to T; the result is null when none
// is found or it is not a T, and every caller checks for that.
template <class T>
T* Capability(const CUnit& unit, DWORD dwType)
{
    return dynamic_cast<T*>(unit.FindCapability(dwType));
}

constexpr int kFullSuppression = 100;

// Joins label, number and unit with no added spaces: ("Time to breach: ", 12, " s") gives "Time to
// breach: 12 s".
CString WithNumber(const char* pszLabel, int nValue, const char* pszUnit)
{
    CString strLine;
    strLine.Format("%s%d%s", pszLabel, nValue, pszUnit);
    return strLine;
}
}  // namespace

void CUnit::GetStatusStrings(CStringList* pLines, CKDRDatabase* pDatabase) const
{
    // With no list or no database nothing is added, though only the smoker text reads the
    // database.
    if (pLines == nullptr || pDatabase == nullptr)
        return;
    CStringList& lines = *pLines;
    if (m_bDestroyed)
    {
        lines.AddTail("DESTROYED!");
        return;
    }
    // Side 0 is the player's; every other side gets the reduced set of lines.
    const BOOL bOwn = m_nSide == 0;
    const DWORD dwAbilities = GetCapabilityMask();

    if (IsStoppedAtStopNode())
        lines.AddTail("Stopped");
    if (m_bDugIn)
        lines.AddTail("Dug In");
    if (m_nSuppression != 0)
    {
        lines.AddTail("Supressed");
        // The level is capped for display only: a stored suppression of 250 shows 100%.
        if (bOwn)
            lines.AddTail(WithNumber("Suppression Level: ", std::min(m_nSuppression, kFullSuppression), "%"));
    }
    if (m_bMOPP4)
    {
        lines.AddTail("MOPP 4");
        // Single precision, as the degradation is kept: 0.005 shows 1.
        if (bOwn)
            lines.AddTail(
                WithNumber("MOPP Degradation: ", static_cast<int>(m_fMOPPDegradation * 100.0f + 0.5f), "%"));
    }
    if (dwAbilities & (VCAP_BREACHER | VCAP_ENGINEER))
    {
        // When both bits are set the breacher capability is looked up; the engineer one is used
        // only without it.
        const DWORD dwType = (dwAbilities & VCAP_BREACHER) ? VCAP_BREACHER : VCAP_ENGINEER;
        const auto* pBreacher = Capability<CUCapBreacher>(*this, dwType);
        if (pBreacher != nullptr && pBreacher->m_bBreaching)
        {
            lines.AddTail("Breaching");
            // The time left is shown only when the capability found is also a CUCapEngineer with
            // seconds remaining.
            const auto* pEngineer = dynamic_cast<const CUCapEngineer*>(pBreacher);
            if (bOwn && pEngineer != nullptr && pEngineer->m_nBreachLeft > 0)
                lines.AddTail(WithNumber("Time to breach: ", pEngineer->m_nBreachLeft, " s"));
        }
    }
    if (dwAbilities & VCAP_MINE_LAYER)
    {
        const auto* pMineLayer = Capability<CUCapMineLayer>(*this, VCAP_MINE_LAYER);
        if (pMineLayer != nullptr && pMineLayer->m_bDeploying)
        {
            lines.AddTail("Deploying Mines");
            if (bOwn && pMineLayer->m_nDeployLeft > 0)
                lines.AddTail(WithNumber("Time to deploy: ", pMineLayer->m_nDeployLeft, " s"));
        }
    }
    if (dwAbilities & (VCAP_FIXED_WING | VCAP_ROTARY_WING))
    {
        // With a flight bit set but neither capability found, the line still appears and shows
        // kUnset as its number.
        int nHeight = kUnset;
        if (const auto* pFixedWing = Capability<CUCapFixedWing>(*this, VCAP_FIXED_WING))
            nHeight = pFixedWing->m_nHeight;
        else if (const auto* pRotaryWing = Capability<CUCapRotaryWing>(*this, VCAP_ROTARY_WING))
            nHeight = pRotaryWing->m_nHeight;
        lines.AddTail(WithNumber("AGL Altitude: ", nHeight, " m"));
    }
    if (dwAbilities & VCAP_SMOKER)
    {
        if (const auto* pSmoker = Capability<CUCapSmoker>(*this, VCAP_SMOKER))
        {
            if (pSmoker->m_bSmoking)
                lines.AddTail("Generating smoke");
            if (bOwn)
            {
                CString strText;
                pSmoker->GetStatusText(strText, pDatabase, m_nVehicle);
                if (!strText.IsEmpty())
                    lines.AddTail(strText);
            }
        }
    }
    if (bOwn && (dwAbilities & VCAP_EMPLACE))
    {
        if (const auto* pEmplace = Capability<CUCapEmplace>(*this, VCAP_EMPLACE))
        {
            // Emplaced takes precedence over emplacing; the do-not-emplace line may follow any of
            // the three.
            if (!pEmplace->m_bEmplaced && pEmplace->m_bEmplacing)
                lines.AddTail("Emplacing");
            else if (!pEmplace->m_bEmplaced)
                lines.AddTail("Not emplaced");
            else
                lines.AddTail("Emplaced");
            if (pEmplace->m_bDoNotEmplace)
                lines.AddTail("Do not emplace");
        }
    }
    // Listed only once m_nDefiladeTime has reached zero; before that the flag shows nothing.
    if (m_bDefilade && m_nDefiladeTime == 0)
        lines.AddTail("Defilade");
    if (m_bHoldFire)
        lines.AddTail("Hold Fire");
    if (m_bSprint)
        lines.AddTail("Sprint");
    // Hold Fire and Sprint above show for every side; the order lines from here on are kept from
    // other sides.
    if (!bOwn)
        return;
    // A centre or radius that is zero or negative leaves the line out, even with the order flag
    // set.
    if (m_bSuppressArea && m_fSuppressX > 0.0f && m_fSuppressY > 0.0f && m_fSuppressRadius > 0.0f)
        lines.AddTail("Suppress Area");
    // Rounds to the nearest whole speed: 4.6 becomes 5.
    if (m_bMarchSpeed)
        lines.AddTail(WithNumber("March Speed: ", static_cast<int>(m_fMarchSpeed + 0.5f), " m/s"));
    if (m_bBypassObstacles)
        lines.AddTail("Bypass Obstacles");
    if (m_bEngageOnContact)
        lines.AddTail("Engage On Contact");
    if (m_bHideOnContact)
        lines.AddTail("Hide On Contact");
    // The range is kept in tens of metres, so a stored 30 reads 300 m.
    if (m_bMaxRange)
        lines.AddTail(WithNumber("Max Engage Range: ", m_nMaxRange * 10, " m"));
    if (m_bFieldOfFire)
        lines.AddTail("Field Of Fire");
}

// The unit's own weapon list comes first, then any lines its capabilities add; either part is
// skipped when absent.
void CUnit::GetWeaponLines(CStringList* pLines, CVehicle* pVehicle, CKDRDatabase* pDatabase) const
{
    if (pLines == nullptr)
        return;
    if (m_pWeapons != nullptr)
        m_pWeapons->ListWeapons(*pLines, pVehicle, pDatabase, FALSE);
    if (m_pCapabilities != nullptr)
        m_pCapabilities->GetWeaponLines(*pLines, pVehicle, pDatabase);
}
