#pragma once
// What the order conditions' sources share: resolving a force and reading
// the plain values of the data items. Not part of the conditions' interface.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

class CHierarchyArray;
class CHierarchyPlatoon;
class CKDRDatabase;
class CKDRUnits;
class CUOrdAIOrderData;
class CUOrdAIOrderDataArray;

namespace order_condition
{
// Deletes an owned group; the pointer and the flag are cleared either way.
void DropGroup(CHierarchyArray*& pGroup, BOOL& bOwns);
// Drops the old group and takes a new, owned one of the force: with the
// division given, else the first division among the items (or none).
// Given ppElement, a force that falls back on the element, taken whole,
// is answered there without a group (ViewForce's ppFallback).
void ResolveInto(CHierarchyArray*& pGroup, BOOL& bOwns, CUOrdAIOrderData* pDivision, CUOrdAIOrderDataArray* pItems,
                 CKDRUnits* pUnits, CKDRDatabase* pDatabase, CHierarchyPlatoon* pElement, DWORD dwForceKinds,
                 int nRoleMask, const CString& strForceName, int nSide, CHierarchyPlatoon** ppElement = nullptr);
// The average position of the live units in and under the group (or
// element) that ride in no carrier; FALSE and kUnsetFloat in both without
// one. A group holding one platoon or company places as that one does.
BOOL GroupPosition(const CHierarchyPlatoon& group, CKDRUnits* pUnits, float& fX, float& fY);
// The item's centre point (kUnsetFloat in both when it gives none).
void ItemCentre(CUOrdAIOrderData* pItem, float& fX, float& fY);
// The number in decimal.
CString Number(int nValue);
// The relation words of a count sentence around the threshold.
CString CountRelation(DWORD dwRelation, int nThreshold);
}  // namespace order_condition
