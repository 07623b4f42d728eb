// The units record's kept reading of a unit's capabilities against the
// plain walk of its members, and against the unit's own answers, as the
// members change between passes: added, removed, replaced, loaded, or
// changed inside a turret; and CUnit::IsCarried, which answers from the
// kept dismount capability, against the plain look-up.

#include "units/UnitCapsRead.h"

#include "platform/core/Core.h"
#include "units/UCapKinds.h"
#include "units/UCapTurret.h"
#include "units/Unit.h"
#include "units/UnitCapability.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
std::vector<BYTE> StoredCapabilities(CUnitCapArray& caps)
{
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    caps.Serialize(ar);
    ar.Close();
    return out.GetData();
}

void LoadCapabilities(CUnitCapArray& caps, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    caps.Serialize(ar);
    ar.Close();
}

// Whether the unit rides, from its dismount capability looked up afresh.
BOOL IsCarriedPlain(const CUnit& unit)
{
    const auto* pDismount = dynamic_cast<const CUCapDismount*>(unit.FindCapability(VCAP_DISMOUNT));
    return pDismount != nullptr && pDismount->m_nCarrierUnit != kUnset && !pDismount->m_bDismounted;
}

// CUnit::IsCarried, which answers from the kept dismount capability, as the
// plain look-up in each riding state (free, mounting, carried) of the
// dismount the unit has now.
void ExpectIsCarriedIsPlain(const CUnit& unit)
{
    EXPECT_EQ(unit.IsCarried(), IsCarriedPlain(unit));
    auto* pDismount = dynamic_cast<CUCapDismount*>(unit.FindCapability(VCAP_DISMOUNT));
    if (pDismount == nullptr)
    {
        EXPECT_FALSE(unit.IsCarried());
        return;
    }
    const int nCarrier = pDismount->m_nCarrierUnit;
    const BOOL bDismounted = pDismount->m_bDismounted;
    struct SRiding
    {
        int nCarrier;
        BOOL bDismounted;
        BOOL bCarried;
    };
    for (const SRiding& riding : {SRiding{kUnset, FALSE, FALSE}, SRiding{kUnset, TRUE, FALSE},
                                  SRiding{3, TRUE, FALSE}, SRiding{3, FALSE, TRUE}})
    {
        pDismount->m_nCarrierUnit = riding.nCarrier;
        pDismount->m_bDismounted = riding.bDismounted;
        EXPECT_EQ(unit.IsCarried(), riding.bCarried) << "carrier " << riding.nCarrier;
        EXPECT_EQ(unit.IsCarried(), IsCarriedPlain(unit)) << "carrier " << riding.nCarrier;
    }
    pDismount->m_nCarrierUnit = nCarrier;
    pDismount->m_bDismounted = bDismounted;
}

// The kept answer, asked twice (the second from what the first kept), is
// the walk's and the unit's own; so is IsCarried, asked both before the
// kept answer is read anew and after.
void ExpectKeptIsPlain(const CUnit& unit, const char* step)
{
    SCOPED_TRACE(step);
    ExpectIsCarriedIsPlain(unit);
    const SUnitCaps plain = ReadUnitCapsPlain(unit);
    // The unit's mask answers from the kept reading too: held to the
    // members' own mask.
    EXPECT_EQ(unit.m_pCapabilities->GetTypeMask(), unit.GetCapabilityMask());
    EXPECT_EQ(plain.dwAbilities, unit.GetCapabilityMask());
    EXPECT_EQ(plain.pDismount, unit.FindCapability(VCAP_DISMOUNT));
    for (int nAsk = 0; nAsk < 2; ++nAsk)
    {
        const SUnitCaps kept = ReadUnitCaps(unit);
        EXPECT_EQ(kept.dwAbilities, plain.dwAbilities);
        EXPECT_EQ(kept.pDismount, plain.pDismount);
    }
    ExpectIsCarriedIsPlain(unit);
}
}  // namespace

TEST(UnitCapsRead, TheKeptAnswerFollowsEveryChangeOfTheMembers)
{
    CUnit unit;
    CUnit other;
    CUnitCapArray& caps = *unit.m_pCapabilities;
    auto* pTurret = new CUCapTurret;
    std::vector<BYTE> stored;
    struct SStep
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<SStep> steps = {
        {"none", [] {}},
        {"a dismount added", [&] { caps.Add(new CUCapDismount); }},
        {"an emplacement added", [&] { caps.Add(new CUCapEmplace); }},
        {"a second dismount inserted first", [&] { caps.InsertAt(0, new CUCapDismount); }},
        {"a turret set over the first", [&] { caps.SetAt(0, pTurret); }},
        {"a mine layer added inside the turret", [&] { pTurret->GetSubCapabilities()->Add(new CUCapMineLayer); }},
        {"a dismount added inside the turret", [&] { pTurret->GetSubCapabilities()->Add(new CUCapDismount); }},
        {"the dismount after the turret removed", [&] { caps.RemoveAt(1); }},
        {"the turret emptied", [&] { pTurret->GetSubCapabilities()->RemoveAll(); }},
        {"a dismount inside the turret again", [&] { pTurret->GetSubCapabilities()->Add(new CUCapDismount); }},
        {"another unit's members changed", [&] { other.m_pCapabilities->Add(new CUCapDismount); }},
        {"stored", [&] { stored = StoredCapabilities(caps); }},
        {"the turret detached", [&] { delete caps.Detach(0); }},
        {"the stored members loaded", [&] { LoadCapabilities(caps, stored); }},
        {"the last member taken out undeleted",
         [&]
         {
             CUnitCapability* pLast = caps.GetAt(caps.GetSize() - 1);
             caps.RemoveAtNoDelete(caps.GetSize() - 1);
             delete pLast;
         }},
        {"a slot left empty", [&] { caps.SetSize(caps.GetSize() + 1); }},
        {"a dismount into the empty slot", [&] { caps.SetAt(caps.GetSize() - 1, new CUCapDismount); }},
        {"every member removed", [&] { caps.RemoveAll(); }},
        {"a dismount once more", [&] { caps.Add(new CUCapDismount); }},
    };
    for (const SStep& step : steps)
    {
        step.change();
        ExpectKeptIsPlain(unit, step.name);
    }
}

// The count moves on with every change of any capability array: a kept
// answer is never taken past one.
TEST(UnitCapsRead, EveryChangeOfACapabilityArrayMovesTheCountOn)
{
    auto* pCaps = new CUnitCapArray;
    CUnitCapArray others;
    const std::vector<std::function<void()>> changes = {
        [&] { pCaps->Add(new CUCapDismount); },
        [&] { pCaps->InsertAt(0, new CUCapEmplace); },
        [&] { pCaps->SetAt(0, new CUCapObserver); },
        [&] { pCaps->SetSize(3); },
        [&] { pCaps->RemoveAt(2); },
        [&] { delete pCaps->Detach(1); },
        [&] { others.Add(new CUCapDismount); },
        [&] { pCaps->Swap(others); },
        [&]
        {
            CUnitCapability* pFirst = pCaps->GetAt(0);
            pCaps->RemoveAtNoDelete(0);
            delete pFirst;
        },
        [&]
        {
            CUnitCapability* pFirst = others.GetAt(0);
            others.RemoveAllNoDelete();
            delete pFirst;
        },
        [&] { pCaps->RemoveAll(); },
        [&] { LoadCapabilities(*pCaps, StoredCapabilities(others)); },
        [&] { delete pCaps; },
        [&] { pCaps = new CUnitCapArray; },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        const std::uint64_t nBefore = CUnitCapArray::GetChangeCount();
        changes[i]();
        EXPECT_NE(CUnitCapArray::GetChangeCount(), nBefore) << "change " << i;
    }
    // Reading changes nothing.
    const std::uint64_t nBefore = CUnitCapArray::GetChangeCount();
    EXPECT_EQ(pCaps->GetTypeMask(), 0u);
    EXPECT_EQ(pCaps->FindCapability(VCAP_DISMOUNT), nullptr);
    EXPECT_EQ(CUnitCapArray::GetChangeCount(), nBefore);
    delete pCaps;
}
