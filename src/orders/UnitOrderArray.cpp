/*
 * Holds a unit's standing orders in a typed object array and keeps the rules for which orders may
 * sit together. AddOrder keeps one order per exact type, a new formation clears the old one with
 * its conditional starts, and AI orders are replaced or merged by name. Lookups test order types,
 * either for an exact match or for any shared bit, and the type-based removals go through
 * DeleteOrdersWhere. UpdateOrders and ExecuteOrders run each order in turn and drop those that
 * report 0; after each run they find the order again by pointer, because a run may add or remove
 * orders. LoadSOP reads a standing-orders file into a scratch array and replaces the current
 * orders only after the whole read succeeds.
 */
#include "orders/UnitOrderArray.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderData.h"
#include "hierarchy/HierarchyArray.h"
#include "mission/ConditionArray.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/RecordIO.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"

IMPLEMENT_SERIAL(CUnitOrderArray, CObArray, 1)

namespace
{
// Archive buffer of a standing-orders file read.
constexpr int SOP_READ_BUFFER = 4096;

// One display name per order class, in the same order as CreateForCode's cases; the constructor
// copies them into m_astrOrderNames.
const char* const ORDER_NAMES[] = {
    "Toggle Order",   "Platoon Formation",    "Company Formation",  "Conditional Start",   "AI Order",
    "AI Order Phase", "AI Order Phase Order", "AI Hierarchy Order", "Cancel Toggle Order", "Mount",
    "Dismount",       "Orient Direction",     "Detach Units",       "Recalculate Data",    "Assign Path",
    "Suppress"};

// An exact type match. HasAnyBit instead matches any type sharing a bit, so with UORD_AI_ORDER it
// also takes types carrying that bit among others.
bool HasCode(const CUnitOrder& order, DWORD dwCode) { return order.GetOrderType() == dwCode; }

bool HasAnyBit(const CUnitOrder& order, DWORD dwBits) { return (order.GetOrderType() & dwBits) != 0; }

bool IsConditionalStart(const CUnitOrder& order, DWORD) { return order.GetOrderType() == UORD_CONDITIONAL_START; }

// kUnset as the number matches every conditional start, which is how ClearFormation removes them
// all.
bool IsConditionalStartNumbered(const CUnitOrder& order, DWORD dwNumber)
{
    return order.GetOrderType() == UORD_CONDITIONAL_START &&
           (static_cast<int>(dwNumber) == kUnset ||
            static_cast<const CUOrdConditionalStart&>(order).m_nNumber == static_cast<int>(dwNumber));
}

// A mask restricts nothing when it is 0 or less.
bool PassesMask(int nMask, int nValue) { return nMask <= 0 || (nMask & nValue) != 0; }
}  // namespace

CUnitOrderArray::CUnitOrderArray()
{
    for (const char* pszName : ORDER_NAMES)
        m_astrOrderNames.Add(pszName);
}

// Delegates to the default constructor for the name list, then copies each order through CopyOrder
// so the two arrays share no order. Null entries are skipped, so indices may differ from the
// source's.
CUnitOrderArray::CUnitOrderArray(const CUnitOrderArray& other) : CUnitOrderArray()
{
    for (int i = 0; i < other.GetSize(); ++i)
    {
        if (const CUnitOrder* pOrder = other.GetAt(i))
            Add(CUnitOrder::CopyOrder(pOrder));
    }
}

void CUnitOrderArray::Serialize(CArchive& ar)
{
    CRecordNesting nesting(ar);
    TypedObArray<CUnitOrder>::Serialize(ar);
}

void CUnitOrderArray::DeleteOrdersWhere(bool (*test)(const CUnitOrder&, DWORD), DWORD dwValue)
{
    // Walking from the end keeps the indices still to visit valid after each RemoveAt.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        const CUnitOrder* pOrder = GetAt(i);
        if (pOrder != nullptr && test(*pOrder, dwValue))
            RemoveAt(i);
    }
}

// Finds by pointer identity, not by type.
int CUnitOrderArray::FindOrder(const CUnitOrder* pOrder) const { return pOrder != nullptr ? Find(pOrder) : -1; }

void CUnitOrderArray::AddOrder(CUnitOrder* pOrder)
{
    if (pOrder == nullptr)
        return;
    // Orders of exactly the same type go first, so one order of that type is left, and it is
    // pOrder.
    DeleteOrdersWhere(HasCode, pOrder->GetOrderType());
    Add(pOrder);
}

void CUnitOrderArray::AddOrderOfType(DWORD dwCode)
{
    DWORD dwPresent = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr)
            dwPresent |= GetAt(i)->GetOrderType();
    }
    // The types of all present orders are ORed together, and UORD_TOGGLE is flipped in the new
    // code by xor before the test. Example: with a present order of type UORD_TOGGLE | 8, a new
    // UORD_TOGGLE | 8 leaves 8 and is refused. UORD_TOGGLE | 2 leaves 2 and passes unless some
    // present type has that bit. A code without UORD_TOGGLE gains it, so any present type carrying
    // UORD_TOGGLE refuses it.
    if (((dwCode ^ UORD_TOGGLE) & dwPresent) != 0)
        return;
    Add(CUnitOrder::CreateForCode(dwCode));
}

void CUnitOrderArray::RemoveOrdersOfType(DWORD dwCode) { DeleteOrdersWhere(HasCode, dwCode); }

// Works on the first order whose type equals the toggle's order code. In mode 0, a found order is
// removed, *pState becomes 0 and 1 is returned. With none found, nothing is added, *pState becomes
// 1 and 0 is returned. Any other mode only removes: a found order goes when pState is null or
// *pState is 0, and 1 is returned.
DWORD CUnitOrderArray::SetToggle(DWORD dwUnitBit, int* pState, int nMode)
{
    const DWORD dwCode = CUnitOrder::ToggleToOrderCode(dwUnitBit);
    int nFound = -1;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->GetOrderType() == dwCode)
        {
            nFound = i;
            break;
        }
    }
    if (nMode == 0)
    {
        if (nFound >= 0)
        {
            RemoveAt(nFound);
            if (pState != nullptr)
                *pState = 0;
            return 1;
        }
        if (pState != nullptr)
            *pState = 1;
        return 0;
    }
    if (nFound < 0)
        return 0;
    if (pState == nullptr || *pState == 0)
        RemoveAt(nFound);
    return 1;
}

// ---------------------------------------------------------------------------
// Formation orders

CUOrdPlatoonFormation* CUnitOrderArray::GetFormationOrder() const
{
    // The whole array is searched for a platoon formation before any company one; either comes
    // back through the platoon formation pointer.
    for (DWORD dwCode : {UORD_PLATOON_FORMATION, UORD_COMPANY_FORMATION})
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            if (GetAt(i) != nullptr && GetAt(i)->GetOrderType() == dwCode)
                return static_cast<CUOrdPlatoonFormation*>(GetAt(i));
        }
    }
    return nullptr;
}

int CUnitOrderArray::ClearFormation()
{
    // Formation orders go first, then every conditional start (kUnset). The result is whether any
    // conditional start was removed.
    DeleteOrdersWhere(HasAnyBit, UORD_PLATOON_FORMATION | UORD_COMPANY_FORMATION);
    return RemoveConditionalStarts(kUnset);
}

CUOrdPlatoonFormation* CUnitOrderArray::SetFormation(const CFormationPlatoonTemplate* pTemplate)
{
    // A null template changes nothing.
    if (pTemplate == nullptr)
        return nullptr;
    // Formation orders and all conditional starts are cleared only when a formation order exists;
    // otherwise conditional starts already present stay.
    if (GetFormationOrder() != nullptr)
    {
        DeleteOrdersWhere(HasAnyBit, UORD_PLATOON_FORMATION | UORD_COMPANY_FORMATION);
        DeleteOrdersWhere(IsConditionalStart, 0);
    }
    CUOrdPlatoonFormation* pOrder = nullptr;
    // A template of any other level leaves the array without a formation and returns null.
    if (pTemplate->GetLevel() == FORMATION_LEVEL_PLATOON)
        pOrder = new CUOrdPlatoonFormation(pTemplate);
    else if (pTemplate->GetLevel() == FORMATION_LEVEL_COMPANY)
        pOrder = new CUOrdCompanyFormation(pTemplate);
    if (pOrder != nullptr)
        Add(pOrder);
    return pOrder;
}

CUOrdPlatoonFormation* CUnitOrderArray::SetFormationByName(const CString& name)
{
    if (GetFormationOrder() != nullptr)
    {
        DeleteOrdersWhere(HasAnyBit, UORD_PLATOON_FORMATION | UORD_COMPANY_FORMATION);
        DeleteOrdersWhere(IsConditionalStart, 0);
    }
    // The special names get no order: after the clearing above, null comes back and the array has
    // no formation. Any other name becomes a platoon formation order, whatever level its template
    // has.
    if (name == SBF_DEFENSE_NAME || name == POSITION_AREA_NAME)
        return nullptr;
    auto* pOrder = new CUOrdPlatoonFormation(name);
    Add(pOrder);
    return pOrder;
}

BOOL CUnitOrderArray::HasFormationNamed(const CString& name) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CUnitOrder* pOrder = GetAt(i);
        if (pOrder != nullptr && HasAnyBit(*pOrder, UORD_PLATOON_FORMATION | UORD_COMPANY_FORMATION) &&
            static_cast<const CUOrdPlatoonFormation*>(pOrder)->m_strTemplate == name)
            return TRUE;
    }
    return FALSE;
}

CString CUnitOrderArray::GetFormationIconName(const CFormationTemplateArray* pTemplates, int nLevel) const
{
    if (pTemplates == nullptr)
        return CString();
    // A special formation, as GetFormationOrder picks it, gives its special icon whatever level
    // was asked for.
    if (const CUOrdPlatoonFormation* pFormation = GetFormationOrder(); pFormation != nullptr && pFormation->IsSpecial())
        return CUOrdPlatoonFormation::GetSpecialFormationIconName(pFormation->m_strTemplate);
    const DWORD dwCode = nLevel == FORMATION_LEVEL_PLATOON   ? UORD_PLATOON_FORMATION
                         : nLevel == FORMATION_LEVEL_COMPANY ? UORD_COMPANY_FORMATION
                                                             : 0;
    // Only the first order of exactly the level's code is looked up. Its icon comes back only when
    // its template is found and has level nLevel; any miss gives an empty name without trying
    // later orders. A level other than platoon or company leaves dwCode 0, so the loop never runs.
    for (int i = 0; i < GetSize() && dwCode != 0; ++i)
    {
        if (GetAt(i) == nullptr || GetAt(i)->GetOrderType() != dwCode)
            continue;
        int nFoundLevel = 0;
        const int nIndex =
            pTemplates->FindByNameAndLevel(static_cast<CUOrdPlatoonFormation*>(GetAt(i))->m_strTemplate, nFoundLevel);
        const CFormationPlatoonTemplate* pTemplate = nIndex >= 0 ? pTemplates->GetAt(nIndex) : nullptr;
        if (pTemplate != nullptr && pTemplate->GetLevel() == nLevel)
            return pTemplate->m_strIconName;
        return CString();
    }
    return CString();
}

// ---------------------------------------------------------------------------
// Conditional starts

BOOL CUnitOrderArray::RemoveConditionalStarts(int nNumber)
{
    // kUnset removes every conditional start; TRUE comes back when the size shrank.
    const int nBefore = GetSize();
    DeleteOrdersWhere(IsConditionalStartNumbered, static_cast<DWORD>(nNumber));
    return GetSize() != nBefore;
}

CUOrdConditionalStart* CUnitOrderArray::GetLowestConditionalStart(int& nNumber) const
{
    CUOrdConditionalStart* pLowest = nullptr;
    // Starts at NO_NUMBER and takes only strictly smaller numbers, so ties keep the first and a
    // start numbered NO_NUMBER or higher is never chosen. With starts numbered 3, 1 and 1, the
    // first 1 is returned. With none found, the result is null and nNumber stays NO_NUMBER.
    nNumber = CUOrdConditionalStart::NO_NUMBER;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) == nullptr || GetAt(i)->GetOrderType() != UORD_CONDITIONAL_START)
            continue;
        auto* pStart = static_cast<CUOrdConditionalStart*>(GetAt(i));
        if (pStart->m_nNumber < nNumber)
        {
            nNumber = pStart->m_nNumber;
            pLowest = pStart;
        }
    }
    return pLowest;
}

CUOrdConditionalStart* CUnitOrderArray::CheckConditionalStart(DWORD dwFlags, DWORD id1, DWORD id2, DWORD id3, DWORD id4,
                                                              DWORD id5, DWORD id6)
{
    // Without bit 0 of dwFlags every order checks its conditions, the results are dropped, and
    // null comes back.
    if ((dwFlags & 1) == 0)
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            if (GetAt(i) != nullptr)
                GetAt(i)->CheckConditions(dwFlags, id1, id2, id3, id4, id5, id6);
        }
        return nullptr;
    }
    // With bit 0 set only the lowest-numbered conditional start is asked, so with starts 1 and 3
    // the start numbered 3 is not checked while 1 is present. The start is returned when its
    // conditions are met.
    int nNumber = 0;
    CUOrdConditionalStart* pStart = GetLowestConditionalStart(nNumber);
    if (pStart != nullptr && pStart->CheckConditions(dwFlags, id1, id2, id3, id4, id5, id6))
        return pStart;
    return nullptr;
}

// ---------------------------------------------------------------------------
// AI orders

BOOL CUnitOrderArray::ListAIOrders(CStringArray& names, int nEchelon, int nSide, int nType) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CUnitOrder* pOrder = GetAt(i);
        if (pOrder == nullptr || pOrder->GetOrderType() != UORD_AI_ORDER)
            continue;
        const auto* pAI = static_cast<const CUOrdAIOrder*>(pOrder);
        // Passes when both the order's echelon mask and nEchelon are 0 or less, or when the two
        // share a bit.
        const bool bEchelon = (pAI->m_nEchelonMask <= 0 && nEchelon <= 0) || (pAI->m_nEchelonMask & nEchelon) != 0;
        // A negative nSide or nType skips its test. Otherwise the side must share a bit with the
        // category mask, and the type must pass the type mask. An exclusion mask above 0 refuses
        // any type that shares a bit with it.
        const bool bSide = nSide < 0 || (nSide & pAI->m_nCategoryMask) != 0;
        const bool bType = nType < 0 || PassesMask(pAI->m_nTypeMask, nType);
        const bool bExcluded = pAI->m_nExcludedTypeMask <= 0 || nType < 0 || (pAI->m_nExcludedTypeMask & nType) == 0;
        if (bEchelon && bSide && bType && bExcluded)
            names.Add(pAI->m_strName);
    }
    // names is appended to and never cleared; TRUE always comes back.
    return TRUE;
}

BOOL CUnitOrderArray::HasAIOrderNamed(const CString& name) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CUnitOrder* pOrder = GetAt(i);
        // Matches any type carrying the AI order bit, where GetAIOrder needs the type to equal it
        // exactly.
        if (pOrder != nullptr && HasAnyBit(*pOrder, UORD_AI_ORDER) &&
            static_cast<const CUOrdAIOrder*>(pOrder)->m_strName == name)
            return TRUE;
    }
    return FALSE;
}

CUOrdAIOrder* CUnitOrderArray::GetAIOrder() const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->GetOrderType() == UORD_AI_ORDER)
            return static_cast<CUOrdAIOrder*>(GetAt(i));
    }
    return nullptr;
}

CUOrdAIOrder* CUnitOrderArray::SetAIOrder(const CUOrdAIOrder* pOrder)
{
    if (pOrder == nullptr)
        return nullptr;
    // Copied first: the order given may be one of those about to go.
    auto* pCopy = new CUOrdAIOrder(*pOrder);
    // Every order carrying the AI order bit goes, so the copy is the only AI order left; the
    // caller keeps pOrder.
    RemoveAIOrders();
    Add(pCopy);
    return pCopy;
}

void CUnitOrderArray::RemoveAIOrders() { DeleteOrdersWhere(HasAnyBit, UORD_AI_ORDER); }

void CUnitOrderArray::AddAIOrderIfNew(const CUOrdAIOrder* pOrder)
{
    if (pOrder == nullptr)
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnitOrder* pHeld = GetAt(i);
        if (pHeld == nullptr || pHeld->GetOrderType() != UORD_AI_ORDER)
            continue;
        auto* pAI = static_cast<CUOrdAIOrder*>(pHeld);
        // An AI order of exactly that type and name takes the new data when AssignFrom reports
        // success. A failed assign moves on to the next match, and with no taker a copy is
        // appended. The caller keeps pOrder either way.
        if (pAI->m_strName == pOrder->m_strName && pAI->m_pData != nullptr && pAI->m_pData->AssignFrom(pOrder->m_pData))
            return;
    }
    Add(new CUOrdAIOrder(*pOrder));
}

// ---------------------------------------------------------------------------
// Running and presenting

int CUnitOrderArray::UpdateOrders(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap,
                                  CKDRDatabase* pDatabase, CKDRObstacles* pObstacles, CKDRHoles* pHoles)
{
    // An element with no live vehicles loses all its orders at once; with no element given, this
    // check is skipped.
    if (pElement != nullptr && !pElement->HasLiveVehicles(0, 1, pUnits, pDatabase))
    {
        RemoveAll();
        return 1;
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnitOrder* pOrder = GetAt(i);
        if (pOrder == nullptr)
            continue;
        const int nResult = pOrder->Update(pElement, pUnits, pMap, pDatabase, pObstacles, pHoles);
        // The update may have added or removed orders: find this one again.
        const int nNow = FindOrder(pOrder);
        // The order went during its own update: --i cancels the loop's step, so the entry now at
        // this index is visited.
        if (nNow < 0)
        {
            --i;
            continue;
        }
        // The loop resumes after wherever the order now sits. A result of 0 removes it, and --i
        // lets the order that slides into its place run next.
        i = nNow;
        if (nResult == 0)
        {
            RemoveAt(nNow);
            --i;
        }
    }
    return 1;
}

int CUnitOrderArray::ExecuteOrders(CUOrdAIOrderDataArray* pData, CHierarchyPlatoon* pElement, CHierarchyPlatoon* pOwner,
                                   CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles,
                                   CKDRDatabase* pDatabase, CKDRGameMap* pMap, BOOL bDeleteFinished)
{
    // While the game is set up, and on the first passes of play, scripts
    // settle: nothing they run is finished there.
    const CPlayService* pPlay = GetPlayService();
    // Execute still runs for every order during these phases; only its finished result is ignored.
    const BOOL bKeepAll = pPlay != nullptr && (pPlay->IsDeploymentPhase() || pPlay->IsStartOfPlayWindow());
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnitOrder* pOrder = GetAt(i);
        if (pOrder == nullptr)
            continue;
        if (pOrder->Execute(pData, pElement, pOwner, pUnits, pObstacles, pHoles, pDatabase, pMap) != 0 || bKeepAll)
            continue;
        // When finished orders are to stay, the first finished one ends the pass with 0, and the
        // orders after it do not run this pass.
        if (!bDeleteFinished)
            return 0;
        const int nNow = FindOrder(pOrder);
        if (nNow >= 0)
        {
            RemoveAt(nNow);
            // i = nNow - 1 makes the loop's step land on the order that slid into the freed slot.
            // If the order removed itself during Execute, the loop simply moves on.
            i = nNow - 1;
        }
    }
    return 1;
}

void CUnitOrderArray::DrawOrders(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                                 CKDRGameMap* pMap, CWnd* pView, DWORD dwOverlay, int nFlag, BOOL bPlatoonOverlays,
                                 BOOL bCompanyOverlays)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnitOrder* pOrder = GetAt(i))
            pOrder->Draw(pElement, pUnits, pDatabase, pMap, pView, dwOverlay, nFlag, bPlatoonOverlays,
                         bCompanyOverlays);
    }
}

// texts is appended to, not cleared; orders with an empty description add nothing.
void CUnitOrderArray::GetDescriptions(CStringArray& texts, int nValue1, int nValue2)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnitOrder* pOrder = GetAt(i))
        {
            const CString text = pOrder->GetDescription(nValue1, nValue2);
            if (!text.IsEmpty())
                texts.Add(text);
        }
    }
}

int CUnitOrderArray::LoadSOP(const CString& fileName, const CString& strDataDir)
{
    CString name = fileName;
    // The data directory is made current before the first open and before each dialog, so a
    // relative name resolves there.
    SetCurrentDir(strDataDir);
    CFile file;
    // An empty name goes straight to the dialog, and a name that fails to open is shown to it as
    // the missing file; the loop repeats until a file opens.
    while (name.IsEmpty() || !file.Open(name, CFile::modeRead | CFile::typeBinary))
    {
        SetCurrentDir(strDataDir);
        // Cancelling gives up, whether or not a file was chosen before.
        CFileDialog dialog(TRUE, "sop", "*.sop", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        dialog.SetMissingFile(name);
        if (dialog.DoModal() != IDOK)
            return 0;
        name = dialog.GetPathName();
    }
    // The read goes into a scratch array, so a failed read leaves the current orders as they were.
    CUnitOrderArray loaded;
    try
    {
        CArchive ar(&file, CArchive::load, SOP_READ_BUFFER);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        // Abort, unlike Close, does not throw, so the handler cannot raise again while closing the
        // file.
        file.Abort();
        AfxMessageBox(CString("The standing orders \"") + name + "\" could not be read. " + e.GetErrorText(),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Only now are the current orders replaced: the loaded pointers move over, and
    // RemoveAllNoDelete empties the scratch array so it no longer holds them.
    RemoveAll();
    for (int i = 0; i < loaded.GetSize(); ++i)
        Add(loaded.GetAt(i));
    loaded.RemoveAllNoDelete();
    m_strSOPFileName = name;
    return 1;
}
