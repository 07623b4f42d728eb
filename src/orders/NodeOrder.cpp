/*
 * Implements the orders a path node carries (a stop, a start time, toggles and formation orders)
 * and the list that holds them. Each kind shows as a sprite taken from the draw service's symbol
 * catalogue. Add keeps one order per type, and for toggles one per code. Copies go through
 * CloneOrder, which rebuilds each kind and reloads its own icons. On each pass UpdateStartTimes
 * asks the orders in turn whether their time has come; at the first that says yes, it strips every
 * start time and stop so the mover can go on.
 */
#include "orders/NodeOrder.h"

#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/PieceArray.h"
#include "orders/RecordIO.h"
#include "platform/core/FixedStore.h"
#include "platform/ui/Display.h"
#include "shell/DrawService.h"

#include <cstring>

IMPLEMENT_SERIAL(CNodeOrder, CObject, 1)
IMPLEMENT_SERIAL(CNOrdStop, CNodeOrder, 1)
IMPLEMENT_SERIAL(CNOrdStartTime, CNodeOrder, 1)
IMPLEMENT_SERIAL(CNOrdToggleOrder, CNOrdStartTime, 1)
IMPLEMENT_SERIAL(CNOrdFormationOrder, CNOrdStartTime, 1)
IMPLEMENT_SERIAL(CNodeOrderArray, CObArray, 1)

const char* const SUPPORT_BY_FIRE_NAME = "Support By Fire";

namespace
{
const char* const START_TIME_ICON = "Start Time Icon";
const char* const TURN_OFF_ICON = "Node Order Turn Off Red";
const char* const SUPPORT_BY_FIRE_ICON = "Node Position Support By Fire Red";

// Room for a halt of every unit of a large battle (2 x 600) and more.
constexpr int HALT_ORDER_BLOCKS = 2048;
// These stores back the operator new and delete of CNOrdStop and CNOrdStartTime, so those halts
// come from fixed blocks of the class's size and not from the heap.
constinit CFixedStore<sizeof(CNOrdStop), HALT_ORDER_BLOCKS> g_stopStore;
constinit CFixedStore<sizeof(CNOrdStartTime), HALT_ORDER_BLOCKS> g_startTimeStore;

}  // namespace

// The caller owns the returned sprite and must delete it. It is set to the named frame of its
// catalogue sheet. The answer is null when there is no draw service, no catalogue, no name, no
// match or no sheet. The sheet's colour key is set again on every call.
CSprite* LoadCatalogueSprite(const CString& name)
{
    const CDrawService* pDraw = GetDrawService();
    CPieceArray* pCatalogue = pDraw != nullptr ? pDraw->GetSymbolCatalogue() : nullptr;
    if (pCatalogue == nullptr || name.IsEmpty())
        return nullptr;
    int nPosition = 0;
    const int nList = pCatalogue->FindInLists(name, &nPosition);
    if (nList == kUnset)
        return nullptr;
    CPiece* pPiece = pCatalogue->GetPiece(nList);
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
        return nullptr;
    auto* pSprite = new CSprite(pSheet);
    pSprite->SetFrame(nPosition);
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    return pSprite;
}

// Unlike the clipped drawing used for node icons, this places the sprite and draws it with no test
// against the picture rectangle. Without an elevation map the metres are truncated and used as
// pixels.
void DrawSpriteAtMapPoint(CSprite* pSprite, float x, float y, CKDRGameMap* pMap)
{
    if (pSprite == nullptr || pMap == nullptr)
        return;
    CDisplay* pDisplay = pMap->GetDisplay();
    if (pDisplay == nullptr || pDisplay->GetBackSurface() == nullptr)
        return;
    int px = static_cast<int>(x);
    int py = static_cast<int>(y);
    if (CElevationMap* pElevation = pMap->GetElevationMap())
        pElevation->MapToPixel(x, y, &px, &py);
    pSprite->SetMapPosition(px, py, pMap->GetMapPicture());
    pSprite->Draw(pDisplay->GetBackSurface());
}

// ---------------------------------------------------------------------------
// CNodeOrder and its kinds

void CNodeOrder::DrawIcon(float, float, CKDRGameMap*, BOOL) {}
// In the base order a start time does nothing, and TestStart answers 0, so a plain order never
// releases a stop.
void CNodeOrder::EnableStartTime(BOOL) {}
int CNodeOrder::TestStart(CTimeSpan, CObject*) { return 0; }

// Each pair must match: an order made by one of these new operators must be freed through the same
// class's delete, because the block belongs to that store.
void* CNOrdStop::operator new(std::size_t size) { return g_stopStore.Allocate(size); }
void CNOrdStop::operator delete(void* p) { g_stopStore.Free(p); }
void* CNOrdStartTime::operator new(std::size_t size) { return g_startTimeStore.Allocate(size); }
void CNOrdStartTime::operator delete(void* p) { g_startTimeStore.Free(p); }

// Every start-time order starts with the clock icon, and so do toggles and formations built from
// it. Their LoadIcons replaces it afterwards.
CNOrdStartTime::CNOrdStartTime() { LoadIcon(START_TIME_ICON); }

CNOrdStartTime::CNOrdStartTime(CTimeSpan tsStart) : m_tsStart(tsStart) { LoadIcon(START_TIME_ICON); }

CNOrdStartTime::~CNOrdStartTime() { delete m_pIcon; }

void CNOrdStartTime::LoadIcon(const CString& name)
{
    // The old sprite is deleted before reloading, so LoadIcon can be called again without leaking.
    // m_bIconLoaded then records whether the catalogue had the piece.
    delete m_pIcon;
    m_pIcon = LoadCatalogueSprite(name);
    m_bIconLoaded = m_pIcon != nullptr;
}

// Only the start time is written. The icon is not stored; the default constructor used when
// reading loads the clock again.
void CNOrdStartTime::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_tsStart;
    else
        ar >> m_tsStart;
}

void CNOrdStartTime::DrawIcon(float x, float y, CKDRGameMap* pMap, BOOL bShowStartTime)
{
    if (bShowStartTime)
        DrawSpriteAtMapPoint(m_pIcon, x, y, pMap);
}

// The order fires once the current time reaches the start, equality included. With a start of 90 s
// it answers 0 at 89 s and NORD_START_REACHED from 90 s on.
int CNOrdStartTime::TestStart(CTimeSpan tsNow, CObject*) { return tsNow >= m_tsStart ? NORD_START_REACHED : 0; }

CNOrdToggleOrder::~CNOrdToggleOrder() { delete m_pTurnOffIcon; }

void CNOrdToggleOrder::Serialize(CArchive& ar)
{
    CNOrdStartTime::Serialize(ar);
    if (ar.IsStoring())
    {
        // Each field is stored as a WORD, so the code is cut to 16 bits. That holds every toggle
        // bit up to 16384.
        ar << static_cast<WORD>(m_dwToggle) << static_cast<WORD>(m_bOn ? 1 : 0) << static_cast<WORD>(m_bOff ? 1 : 0);
    }
    else
    {
        // The code is read back as a signed short and sign-extended. A stored code with its top
        // bit set therefore returns as a very large DWORD rather than the 16-bit value.
        short nCode = 0;
        ar >> nCode;
        m_dwToggle = static_cast<DWORD>(static_cast<LONG>(nCode));
        record::ReadFlag(ar, m_bOn);
        record::ReadFlag(ar, m_bOff);
        // The order was built with the start-time icon: a path read from a
        // file would show a clock where the toggle is.
        LoadIcons();
    }
}

// The toggle icon is always drawn, whatever the start-time flag. The turn-off mark goes over it
// only when the order switches the toggle off and not on.
void CNOrdToggleOrder::DrawIcon(float x, float y, CKDRGameMap* pMap, BOOL)
{
    DrawSpriteAtMapPoint(m_pIcon, x, y, pMap);
    if (!m_bOn && m_bOff)
        DrawSpriteAtMapPoint(m_pTurnOffIcon, x, y, pMap);
}

// A toggle never releases a stop, whatever start time it holds.
int CNOrdToggleOrder::TestStart(CTimeSpan, CObject*) { return 0; }

// Both sprites are freed first. A code with no name, or a name no piece carries, therefore leaves
// the toggle with no icons at all. The turn-off mark is loaded only when the toggle's own icon was
// found.
void CNOrdToggleOrder::LoadIcons()
{
    delete m_pIcon;
    m_pIcon = nullptr;
    m_bIconLoaded = FALSE;
    delete m_pTurnOffIcon;
    m_pTurnOffIcon = nullptr;
    m_bTurnOffLoaded = FALSE;
    const CString name = GetToggleIconName(m_dwToggle);
    if (name.IsEmpty())
        return;
    LoadIcon(name);
    if (m_pIcon != nullptr)
    {
        m_pTurnOffIcon = LoadCatalogueSprite(TURN_OFF_ICON);
        m_bTurnOffLoaded = m_pTurnOffIcon != nullptr;
    }
}

// Here m_bOn and m_bOff are always set opposite to each other. A record read from a file may set
// them independently.
void CNOrdToggleOrder::SetToggle(DWORD dwCode, BOOL bOn)
{
    m_dwToggle = dwCode;
    m_bOn = bOn ? TRUE : FALSE;
    m_bOff = bOn ? FALSE : TRUE;
    LoadIcons();
}

void CNOrdFormationOrder::Serialize(CArchive& ar)
{
    CNOrdStartTime::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_strFormation << m_strIcon;
    }
    else
    {
        ar >> m_strFormation >> m_strIcon;
        // As for a toggle: the formation's own icon, not the clock it was
        // built with. The record is left as read, an empty icon name too.
        LoadIcon(GetIconName());
    }
}

void CNOrdFormationOrder::DrawIcon(float x, float y, CKDRGameMap* pMap, BOOL)
{
    DrawSpriteAtMapPoint(m_pIcon, x, y, pMap);
}

// Like a toggle, a formation order never releases a stop.
int CNOrdFormationOrder::TestStart(CTimeSpan, CObject*) { return 0; }

CString CNOrdFormationOrder::GetIconName() const { return GetIconText(); }

// The stored icon name is used when set. Otherwise the formation decides: Support By Fire gets its
// own icon, and any other formation gets the turn-off icon.
const char* CNOrdFormationOrder::GetIconText() const
{
    if (!m_strIcon.IsEmpty())
        return m_strIcon;
    return m_strFormation == SUPPORT_BY_FIRE_NAME ? SUPPORT_BY_FIRE_ICON : TURN_OFF_ICON;
}

// This writes the chosen name into m_strIcon before loading, so a cloned formation order names its
// icon even when its source left the field empty.
void CNOrdFormationOrder::LoadIcons()
{
    m_strIcon = GetIconName();
    LoadIcon(m_strIcon);
}

// Answers the value when it is exactly one of the single bits 2, 4, … 16384, and -1 otherwise. For
// example, 1, 0, 6 and 32768 all give -1.
int IsToggleBit(DWORD dwValue)
{
    for (DWORD bit = 2; bit <= 16384; bit <<= 1)
    {
        if (dwValue == bit)
            return static_cast<int>(dwValue);
    }
    return -1;
}

// Gives the catalogue piece name for a single toggle bit. Anything else, a combined code included,
// gets an empty name and so no icons.
CString GetToggleIconName(DWORD dwCode)
{
    switch (dwCode)
    {
    case 2: return "Node Hold Fire Red";
    case 4: return "Node Defilade Grey";
    case 8: return "Node Sprint Purple";
    // Creep and Radiate have no icon: a name no piece carries.
    case 16: return "Node Creep";
    case 32: return "Node Smoke Grey";
    case 64: return "Node Radiate";
    case 128: return "Node Max Range Blue";
    case 256: return "Node Field Of Fire Blue";
    case 512: return "Node March Speed Green";
    case 1024: return "Node Hide On Contact Grey";
    case 2048: return "Node Engage On Contact Black";
    // Spelt as the catalogue spells it.
    case 4096: return "Node Bypass Obastacles Green";
    case 8192: return "Node Dismount On Contact Grey";
    case 16384: return "Node Do Not Emplace Blue";
    default: return CString();
    }
}

// ---------------------------------------------------------------------------
// CNodeOrderArray

const CStringArray& CNodeOrderArray::OrderNames()
{
    // The list is built once on first use and shared by every caller after that.
    static const CStringArray names = []
    {
        CStringArray list;
        list.Add("Stop");
        list.Add("Start Time");
        list.Add("Toggle Order");
        list.Add("Formation Order");
        return list;
    }();
    return names;
}

CNodeOrderArray::CNodeOrderArray() = default;

// Copies through AppendCopies, so the new list owns fresh orders with their own icons.
CNodeOrderArray::CNodeOrderArray(const CNodeOrderArray& other) : CNodeOrderArray() { AppendCopies(other); }

// Builds a new order of the same kind with the source's data and freshly loaded icons, so sprites
// are never shared. An unknown type gives a plain CNodeOrder, and only a null source gives null.
CNodeOrder* CNodeOrderArray::CloneOrder(const CNodeOrder* pOrder)
{
    if (pOrder == nullptr)
        return nullptr;
    switch (pOrder->GetType())
    {
    case NORD_STOP: return new CNOrdStop;
    case NORD_START_TIME:
    {
        const auto* pSource = static_cast<const CNOrdStartTime*>(pOrder);
        return new CNOrdStartTime(pSource->m_tsStart);
    }
    case NORD_TOGGLE:
    {
        const auto* pSource = static_cast<const CNOrdToggleOrder*>(pOrder);
        auto* pCopy = new CNOrdToggleOrder;
        pCopy->m_tsStart = pSource->m_tsStart;
        pCopy->m_dwToggle = pSource->m_dwToggle;
        pCopy->m_bOn = pSource->m_bOn;
        pCopy->m_bOff = pSource->m_bOff;
        pCopy->LoadIcons();
        return pCopy;
    }
    case NORD_FORMATION:
    {
        const auto* pSource = static_cast<const CNOrdFormationOrder*>(pOrder);
        auto* pCopy = new CNOrdFormationOrder;
        pCopy->m_tsStart = pSource->m_tsStart;
        pCopy->m_strFormation = pSource->m_strFormation;
        pCopy->m_strIcon = pSource->m_strIcon;
        pCopy->LoadIcons();
        return pCopy;
    }
    default: return new CNodeOrder;
    }
}

// Position matters: the same orders in a different sequence compare unequal. A null slot matches
// only a null slot. Icons and loaded flags are not compared.
BOOL CNodeOrderArray::HoldsSameOrders(const CNodeOrderArray& other) const
{
    if (GetSize() != other.GetSize())
        return FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CNodeOrder* pOrder = GetAt(i);
        const CNodeOrder* pOther = other.GetAt(i);
        if (pOrder == nullptr || pOther == nullptr)
        {
            if (pOrder != pOther)
                return FALSE;
            continue;
        }
        const UINT nType = pOrder->GetType();
        if (pOther->GetType() != nType)
            return FALSE;
        if (nType == NORD_START_TIME || nType == NORD_TOGGLE || nType == NORD_FORMATION)
        {
            if (static_cast<const CNOrdStartTime*>(pOrder)->m_tsStart !=
                static_cast<const CNOrdStartTime*>(pOther)->m_tsStart)
                return FALSE;
        }
        if (nType == NORD_TOGGLE)
        {
            const auto* pToggle = static_cast<const CNOrdToggleOrder*>(pOrder);
            const auto* pOtherToggle = static_cast<const CNOrdToggleOrder*>(pOther);
            if (pToggle->m_dwToggle != pOtherToggle->m_dwToggle || pToggle->m_bOn != pOtherToggle->m_bOn ||
                pToggle->m_bOff != pOtherToggle->m_bOff)
                return FALSE;
        }
        if (nType == NORD_FORMATION)
        {
            const auto* pFormation = static_cast<const CNOrdFormationOrder*>(pOrder);
            const auto* pOtherFormation = static_cast<const CNOrdFormationOrder*>(pOther);
            // The icon is compared as drawn: a formation order read with an
            // empty icon name and its copy, which names the icon, are one.
            if (pFormation->m_strFormation != pOtherFormation->m_strFormation ||
                std::strcmp(pFormation->GetIconText(), pOtherFormation->GetIconText()) != 0)
                return FALSE;
        }
    }
    return TRUE;
}

// New orders replace old ones rather than stacking. Older orders of the same type are removed
// first; for toggles only those with the same code go, so toggles of different codes live side by
// side. A null order is refused with -1; otherwise the answer is the new index.
int CNodeOrderArray::Add(CNodeOrder* pOrder)
{
    if (pOrder == nullptr)
        return -1;
    const UINT nType = pOrder->GetType();
    if ((GetTypes() & nType) != 0)
    {
        // The loop runs backward so that each removal leaves the indices still to visit unchanged.
        for (int i = GetSize() - 1; i >= 0; --i)
        {
            CNodeOrder* pOld = GetAt(i);
            if (pOld == nullptr || pOld->GetType() != nType)
                continue;
            if (nType == NORD_TOGGLE &&
                static_cast<CNOrdToggleOrder*>(pOld)->m_dwToggle != static_cast<CNOrdToggleOrder*>(pOrder)->m_dwToggle)
                continue;
            RemoveAt(i);
        }
    }
    return TypedObArray<CNodeOrder>::Add(pOrder);
}

// Nothing happens when an order of the type is already present. Toggles and unknown types are not
// made here, since a toggle needs a code.
void CNodeOrderArray::AddOrderOfType(UINT nType)
{
    if ((GetTypes() & nType) != 0)
        return;
    switch (nType)
    {
    case NORD_STOP: Add(new CNOrdStop); break;
    case NORD_START_TIME: Add(new CNOrdStartTime); break;
    case NORD_FORMATION: Add(new CNOrdFormationOrder); break;
    default: break;
    }
}

void CNodeOrderArray::RemoveOfType(UINT nType)
{
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->GetType() == nType)
            RemoveAt(i);
    }
}

// Any shared bit counts as a match, so a combined code finds the first toggle holding any of its
// bits. The answer is kUnset when none does.
int CNodeOrderArray::FindToggle(DWORD dwCode) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CNodeOrder* pOrder = GetAt(i);
        if (pOrder != nullptr && pOrder->GetType() == NORD_TOGGLE &&
            (static_cast<CNOrdToggleOrder*>(pOrder)->m_dwToggle & dwCode) != 0)
            return i;
    }
    return kUnset;
}

// Returns the OR of every order's type. This works as a set because Add and AddOrderOfType test
// types against it bitwise.
UINT CNodeOrderArray::GetTypes() const
{
    UINT nTypes = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr)
            nTypes |= GetAt(i)->GetType();
    }
    return nTypes;
}

// Each copy goes through Add, so when the source holds two orders of one type (or two toggles of
// one code), the later one is kept.
void CNodeOrderArray::AppendCopies(const CNodeOrderArray& source)
{
    for (int i = 0; i < source.GetSize(); ++i)
    {
        if (CNodeOrder* pCopy = CloneOrder(source.GetAt(i)))
            Add(pCopy);
    }
}

// The loop stops at the first order that fires, then removes every start time and every stop,
// which releases the mover. Toggles and formation orders answer 0 from TestStart, so they never
// fire here and are left in place.
BOOL CNodeOrderArray::UpdateStartTimes(CTimeSpan tsNow, CObject* pContext)
{
    BOOL bReached = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        CNodeOrder* pOrder = GetAt(i);
        if (pOrder != nullptr && (pOrder->TestStart(tsNow, pContext) & NORD_START_REACHED) != 0)
        {
            bReached = TRUE;
            break;
        }
    }
    if (bReached)
    {
        RemoveOfType(NORD_START_TIME);
        RemoveOfType(NORD_STOP);
    }
    return bReached;
}
