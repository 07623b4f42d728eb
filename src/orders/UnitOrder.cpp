/*
 * Defines the base unit order and the toggle orders, and maps order codes to the classes that
 * carry them. Each order owns a condition array: the default constructor makes it empty, the copy
 * constructor copies it deeply, and Serialize writes it first. The base run methods only report 1,
 * so UnitOrderArray's update and execute passes keep a plain order. The first class bit of a code,
 * taken in the order of UORD_CLASS_BITS, picks the class in two places: CreateForCode builds a new
 * order from a code, and CopyOrder duplicates an existing order. Toggle orders switch unit toggles
 * on, or off for a cancel order, by walking one table that also converts bits and names each
 * toggle.
 */
#include "orders/UnitOrder.h"

#include "ai/UOrdAIOrder.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/TaskOrg.h"
#include "mission/ConditionArray.h"
#include "orders/FormationOrder.h"
#include "orders/UnitOrderKinds.h"
#include "platform/core/Archive.h"
#include "units/KDRUnits.h"

IMPLEMENT_SERIAL(CUnitOrder, CObject, 1)
IMPLEMENT_SERIAL(CUOrdToggleOrder, CUnitOrder, 1)
IMPLEMENT_SERIAL(CUOrdCancelToggleOrder, CUOrdToggleOrder, 1)

const char* const SBF_DEFENSE_NAME = ".SBF/Defense.";
const char* const POSITION_AREA_NAME = ".Position Area.";

namespace
{
// The unit toggles: unit bit, order-side bit and description, in the order
// a toggle order applies them.
struct ToggleEntry
{
    DWORD dwUnitBit;
    DWORD dwOrderBit;
    const char* pszDescription;
};

// Fourteen entries use the same bit on both sides; only do-not-emplace pairs two named constants.
// Execute applies set toggles in this order, and each lookup stops at its first match.
const ToggleEntry TOGGLES[] = {
    {1, 1, "Stopped"},
    {2, 2, "Hold Fire"},
    {4, 4, "Defilade"},
    {8, 8, "Sprint"},
    {16, 16, "Creep"},
    {32, 32, "Generate Smoke"},
    {64, 64, "Radiate"},
    {128, 128, "Max Engage Range Set"},
    {256, 256, "Field Of Fire Set"},
    {512, 512, "March Speed Set"},
    {1024, 1024, "Hide On Contact"},
    {2048, 2048, "Engage On Contact"},
    {4096, 4096, "Bypass Obstacles"},
    {8192, 8192, "Dismount On Contact"},
    {UNIT_DO_NOT_EMPLACE, ORDER_DO_NOT_EMPLACE, "Do Not Emplace"},
};

template <class T>
CUnitOrder* CopyAs(const CUnitOrder* pSource)
{
    if (const auto* pTyped = dynamic_cast<const T*>(pSource))
        return new T(*pTyped);
    // A source of another class keeps only what every order has.
    auto* pCopy = new T;
    // The default-built T already owns an empty condition array; it is deleted before the source's
    // conditions are copied in, so the copy still owns exactly one.
    delete pCopy->m_pConditions;
    pCopy->m_pConditions = new CConditionArray(*pSource->m_pConditions);
    return pCopy;
}
}  // namespace

// Each order owns its condition array: copies get their own deep copy and the destructor deletes
// it, so no two orders share one.
CUnitOrder::CUnitOrder() : m_pConditions(new CConditionArray) {}

CUnitOrder::CUnitOrder(const CUnitOrder& other)
    : CObject(other), m_pConditions(new CConditionArray(*other.m_pConditions))
{
}

CUnitOrder::~CUnitOrder() { delete m_pConditions; }

// Only the conditions pass through here; a subclass that holds more calls this first, as the
// toggle order does.
void CUnitOrder::Serialize(CArchive& ar) { m_pConditions->Serialize(ar); }

int CUnitOrder::CheckConditions(DWORD dwEvent, DWORD id1, DWORD id2, DWORD id3, DWORD id4, DWORD id5, DWORD id6)
{
    // An order with no condition array reports no condition met.
    if (m_pConditions == nullptr)
        return 0;
    return m_pConditions->AnyUnitEventMet(dwEvent, id1, id2, id3, id4, id5, id6);
}

void CUnitOrder::Draw(CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*, CKDRGameMap*, CWnd*, DWORD, int, BOOL, BOOL) {}

// UpdateOrders drops an order whose Update gives 0, and ExecuteOrders takes 0 from Execute as
// finished. These base methods give 1, so neither pass removes a plain order.
int CUnitOrder::Update(CHierarchyPlatoon*, CKDRUnits*, CKDRGameMap*, CKDRDatabase*, CKDRObstacles*, CKDRHoles*)
{
    return 1;
}

int CUnitOrder::Prepare(CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*, CKDRObstacles*, CKDRDatabase*,
                        CKDRGameMap*)
{
    return 1;
}

int CUnitOrder::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CHierarchyPlatoon*, CKDRUnits*, CKDRObstacles*,
                        CKDRHoles*, CKDRDatabase*, CKDRGameMap*)
{
    return 1;
}

int CUnitOrder::AddData(CUOrdAIOrderData*, CUOrdAIOrderDataArray*, CHierarchyPlatoon*, CKDRUnits*, CKDRDatabase*,
                        CKDRGameMap*)
{
    return 1;
}

CString CUnitOrder::GetDescription(int, int) { return CString(); }

int CUnitOrder::SpareQuery(int, int) { return 0; }

void CUnitOrder::SpareNotify(int) {}

// A type of 0 has no class bit, so CreateForCode and CopyOrder fall to their defaults and build a
// plain CUnitOrder for it.
DWORD CUnitOrder::GetOrderType() const { return 0; }

CString CUnitOrder::GetOrderName() const { return CString(); }

DWORD CUnitOrder::ToggleToOrderCode(DWORD dwUnitBit)
{
    // Suppress is not in the table and gets no UORD_TOGGLE. Any other unit bit found there gives
    // its order bit with UORD_TOGGLE added: Sprint's 8 gives 8 | UORD_TOGGLE. A bit not in the
    // table, or several bits together, give 0.
    if (dwUnitBit == UNIT_SUPPRESS)
        return UORD_SUPPRESS;
    for (const ToggleEntry& entry : TOGGLES)
    {
        if (entry.dwUnitBit == dwUnitBit)
            return entry.dwOrderBit | UORD_TOGGLE;
    }
    return 0;
}

int CUnitOrder::OrderCodeToToggle(DWORD dwCode)
{
    // Only a code at or above UNIT_DO_NOT_EMPLACE has UORD_TOGGLE flipped by xor before the
    // lookup; a smaller code is compared as it stands. The lookup needs an exact match to one
    // order bit; anything else gives -1.
    if (dwCode >= UNIT_DO_NOT_EMPLACE)
        dwCode ^= UORD_TOGGLE;
    for (const ToggleEntry& entry : TOGGLES)
    {
        if (entry.dwOrderBit == dwCode)
            return static_cast<int>(entry.dwUnitBit);
    }
    return -1;
}

CString CUnitOrder::SpecialFormationName(int nIndex)
{
    // Any index other than the two special ones gives an empty name.
    if (nIndex == FORMATION_SBF_DEFENSE)
        return SBF_DEFENSE_NAME;
    if (nIndex == FORMATION_POSITION_AREA)
        return POSITION_AREA_NAME;
    return CString();
}

DWORD CUnitOrder::FirstClassBit(DWORD dwCode)
{
    // When a code carries several class bits, the one listed first in UORD_CLASS_BITS wins; a code
    // with none gives 0.
    for (DWORD dwBit : UORD_CLASS_BITS)
    {
        if ((dwCode & dwBit) != 0)
            return dwBit;
    }
    return 0;
}

CUnitOrder* CUnitOrder::CreateForCode(DWORD dwCode)
{
    switch (FirstClassBit(dwCode))
    {
    // Toggle and cancel-toggle orders keep the rest of the code as their toggle bits, since the
    // xor clears the class bit FirstClassBit found set. The other classes are default-built and
    // ignore the remaining bits. The caller owns the new order.
    case UORD_TOGGLE: return new CUOrdToggleOrder(dwCode ^ UORD_TOGGLE);
    case UORD_PLATOON_FORMATION: return new CUOrdPlatoonFormation;
    case UORD_COMPANY_FORMATION: return new CUOrdCompanyFormation;
    case UORD_CONDITIONAL_START: return new CUOrdConditionalStart;
    case UORD_AI_ORDER: return new CUOrdAIOrder;
    case UORD_AI_PHASE: return new CUOrdAIOrderPhase;
    case UORD_AI_PHASE_ORDER: return new CUOrdAIOrderPhaseOrder;
    case UORD_AI_HIERARCHY: return new CUOrdAIHierarchyOrder;
    case UORD_CANCEL_TOGGLE: return new CUOrdCancelToggleOrder(dwCode ^ UORD_CANCEL_TOGGLE);
    case UORD_MOUNT: return new CUOrdMount;
    case UORD_DISMOUNT: return new CUOrdDismount;
    case UORD_ORIENT: return new CUOrdOrientDirection;
    case UORD_DETACH: return new CUOrdDetachUnits;
    case UORD_RECALCULATE: return new CUOrdRecalculateData;
    case UORD_ASSIGN_PATH: return new CUOrdAssignPath;
    case UORD_SUPPRESS: return new CUOrdSuppress;
    default: return new CUnitOrder;
    }
}

CUnitOrder* CUnitOrder::CopyOrder(const CUnitOrder* pSource)
{
    if (pSource == nullptr)
        return nullptr;
    // Dispatches on the source's own type, so a source is copied as the class CreateForCode would
    // build for that type; a null source gives null.
    switch (FirstClassBit(pSource->GetOrderType()))
    {
    case UORD_TOGGLE: return CopyAs<CUOrdToggleOrder>(pSource);
    case UORD_PLATOON_FORMATION: return CopyAs<CUOrdPlatoonFormation>(pSource);
    case UORD_COMPANY_FORMATION: return CopyAs<CUOrdCompanyFormation>(pSource);
    case UORD_CONDITIONAL_START: return CopyAs<CUOrdConditionalStart>(pSource);
    case UORD_AI_ORDER: return CopyAs<CUOrdAIOrder>(pSource);
    case UORD_AI_PHASE: return CopyAs<CUOrdAIOrderPhase>(pSource);
    case UORD_AI_PHASE_ORDER: return CopyAs<CUOrdAIOrderPhaseOrder>(pSource);
    case UORD_AI_HIERARCHY: return CopyAs<CUOrdAIHierarchyOrder>(pSource);
    case UORD_CANCEL_TOGGLE: return CopyAs<CUOrdCancelToggleOrder>(pSource);
    case UORD_MOUNT: return CopyAs<CUOrdMount>(pSource);
    case UORD_DISMOUNT: return CopyAs<CUOrdDismount>(pSource);
    case UORD_ORIENT: return CopyAs<CUOrdOrientDirection>(pSource);
    case UORD_DETACH: return CopyAs<CUOrdDetachUnits>(pSource);
    case UORD_RECALCULATE: return CopyAs<CUOrdRecalculateData>(pSource);
    case UORD_ASSIGN_PATH: return CopyAs<CUOrdAssignPath>(pSource);
    case UORD_SUPPRESS: return CopyAs<CUOrdSuppress>(pSource);
    default: return CopyAs<CUnitOrder>(pSource);
    }
}

// ---------------------------------------------------------------------------
// Toggle orders

void CUOrdToggleOrder::Serialize(CArchive& ar)
{
    CUnitOrder::Serialize(ar);
    if (ar.IsStoring())
    {
        // Only the low 16 bits are written. Do-not-emplace is marked by setting UORD_TOGGLE in the
        // word before it is cut to a WORD, and loading turns that bit back into
        // ORDER_DO_NOT_EMPLACE.
        DWORD dwWord = m_dwToggles & 0xFFFF;
        if ((m_dwToggles & ORDER_DO_NOT_EMPLACE) != 0)
            dwWord |= UORD_TOGGLE;
        ar << static_cast<WORD>(dwWord);
    }
    else
    {
        // The word is read signed and widened with its sign, so a stored word with its top bit set
        // loads with the upper 16 bits of m_dwToggles set too.
        short nWord = 0;
        ar >> nWord;
        m_dwToggles = static_cast<DWORD>(static_cast<LONG>(nWord));
        if ((m_dwToggles & UORD_TOGGLE) != 0)
            m_dwToggles = (m_dwToggles & ~UORD_TOGGLE) | ORDER_DO_NOT_EMPLACE;
    }
}

int CUOrdToggleOrder::Execute(CUOrdAIOrderDataArray*, CHierarchyPlatoon* pElement, CHierarchyPlatoon*,
                              CKDRUnits* pUnits, CKDRObstacles* pObstacles, CKDRHoles* pHoles, CKDRDatabase* pDatabase,
                              CKDRGameMap* pMap)
{
    // Without an element or units the order reports 0, which ExecuteOrders takes as finished.
    if (pElement == nullptr || pUnits == nullptr)
        return 0;
    // The cancel-toggle subclass shares this Execute: if the order type carries
    // UORD_CANCEL_TOGGLE, nOn is 0 and the toggles go off; any other type turns them on.
    const int nOn = (GetOrderType() & UORD_CANCEL_TOGGLE) != 0 ? 0 : 1;
    // Each set toggle is applied on its own, in table order, with a fresh task-org list and unset
    // coordinates; 1 is returned afterwards, so the order is not taken as finished.
    for (const ToggleEntry& entry : TOGGLES)
    {
        if ((m_dwToggles & entry.dwOrderBit) == 0)
            continue;
        CTaskOrgArray list;
        pUnits->ApplyOrderToElement(entry.dwOrderBit, &list, pElement, pDatabase, pMap, pObstacles, pHoles, 1, nOn,
                                    kUnsetFloat, kUnsetFloat, kUnsetFloat);
    }
    return 1;
}

int CUOrdToggleOrder::Update(CHierarchyPlatoon* pElement, CKDRUnits* pUnits, CKDRGameMap* pMap, CKDRDatabase* pDatabase,
                             CKDRObstacles*, CKDRHoles*)
{
    // Missing inputs give 0, and UpdateOrders drops the order on 0. Otherwise the order stays
    // while AllUnitsHaveToggle gives nonzero for the unit bit of this order's type.
    if (pElement == nullptr || pUnits == nullptr || pMap == nullptr || pDatabase == nullptr)
        return 0;
    return pUnits->AllUnitsHaveToggle(pElement, OrderCodeToToggle(GetOrderType()));
}

CString CUOrdToggleOrder::ToggleDescription(DWORD dwToggles)
{
    // Only a value equal to a single order bit has a description; a mix of toggles gives an empty
    // string, which GetDescriptions leaves out.
    for (const ToggleEntry& entry : TOGGLES)
    {
        if (entry.dwOrderBit == dwToggles)
            return entry.pszDescription;
    }
    return CString();
}

CString CUOrdToggleOrder::GetDescription(int, int) { return ToggleDescription(m_dwToggles); }
