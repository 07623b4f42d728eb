// The figures the AI orders' indirect-fire position areas ask of the units
// component by a platoon's name.

#include "units/KDRUnits.h"

#include "hierarchy/HierarchyPlatoon.h"

int CKDRUnits::GetIndirectFireFigures(const CString& strName, CKDRDatabase* pDatabase, int& nRange, float& fArea)
{
    return GetIndirectFireFiguresOf(FindElementByName(strName), pDatabase, nRange, fArea);
}

int CKDRUnits::GetIndirectFireFiguresOf(const CHierarchyPlatoon* pElement, CKDRDatabase* pDatabase, int& nRange,
                                        float& fArea)
{
    nRange = kUnset;
    fArea = kUnsetFloat;
    if (pElement == nullptr)
        return 0;
    return pElement->GetAverageIndirectFireRange(this, pDatabase, nRange, fArea);
}

int CKDRUnits::GetPlatoonOrderValue(const CString& strName, CKDRDatabase* pDatabase)
{
    int nRange = kUnset;
    float fArea = 0.0f;
    GetIndirectFireFigures(strName, pDatabase, nRange, fArea);
    // A 16-bit value: reaches beyond it order as the longest.
    return PlatoonOrderValueOf(nRange);
}
