#pragma once
// What the tests that play a mission to its end do to a side's units
// through the game's own roads: units destroyed through the destroy path
// (in a network game an own unit's loss goes to the peer as it would from
// fire), and a side told to hold its fire.

#include "app/KDRDoc.h"
#include "units/KDRUnits.h"
#include "units/Unit.h"
#include "units/UnitArray.h"

#include <functional>

#include <gtest/gtest.h>

// Every unit of a kind, in every array of it, with its index and array.
inline void ForEachUnitOfKind(CKDRDoc& doc, int nKind, const std::function<void(CUnit&, int, int)>& visit)
{
    CKDRUnits* pUnits = doc.GetUnits();
    for (int a = 0; pUnits != nullptr && a < pUnits->GetArrayCount(nKind); ++a)
    {
        int nArray = a;
        CUnitArray* pArray = pUnits->GetArrayOfKind(nKind, nArray);
        for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
            if (CUnit* pUnit = pArray->GetAt(i))
                visit(*pUnit, i, a);
    }
}

// The live units of a kind that ride in no carrier (the count the
// mission's numbers test), destroyed one by one until nLeft of them stand.
inline void DestroyUntilStanding(CKDRDoc& doc, int nKind, int nLeft)
{
    CKDRUnits* pUnits = doc.GetUnits();
    ASSERT_NE(pUnits, nullptr);
    ForEachUnitOfKind(doc, nKind,
                      [&](CUnit& unit, int nUnit, int nArray)
                      {
                          if (pUnits->CountLiveUnits(nKind) > nLeft && !unit.m_bDestroyed && !unit.IsCarried())
                              unit.Destroy(nUnit, nArray, pUnits, doc.GetDatabase());
                      });
    ASSERT_EQ(pUnits->CountLiveUnits(nKind), nLeft);
}

inline void HoldFireOfKind(CKDRDoc& doc, int nKind)
{
    ForEachUnitOfKind(doc, nKind, [](CUnit& unit, int, int) { unit.m_bHoldFire = TRUE; });
}
