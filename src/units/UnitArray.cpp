/*
 * Holds one side's units in m_pUnits and mostly forwards a per-unit call across them in index
 * order, skipping null slots. A unit's index in this array, together with the array index and side
 * that callers pass, is the address that drawing, hit tests, selections and task-org marks use.
 * The archive layout in Serialize is shared by the unit file that LoadUnitFile reads into a
 * temporary array before swapping it in. RebuildFromDatabase swaps out units whose vehicles fail
 * validation, keeping their path and chosen settings. DetectAgainst runs every unit's sight
 * against another array through m_sightCache and serves waiting messages between observers.
 */
#include "units/UnitArray.h"

#include "battlefield/KDRGameMap.h"
#include "battlefield/SmokeArray.h"
#include "database/KDRDatabase.h"
#include "database/Piece.h"
#include "database/PieceArray.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "orders/RecordIO.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Unset.h"
#include "platform/ui/Display.h"
#include "platform/ui/ServedEvents.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"
#include "units/KDRUnits.h"
#include "units/UnitCapability.h"
#include "units/UnitRefArray.h"

#include <algorithm>
#include <memory>
#include <vector>

// Registers CUnitArray for archive creation with CObject as its base and schema number 1.
IMPLEMENT_SERIAL(CUnitArray, CObject, 1)

const char* const UNIT_FUNCTION_MARKER = "Function Unit Yellow";

namespace
{
// The loading archive's buffer.
constexpr int UNT_READ_BUFFER = 4096;

// The default extension and the filter the open dialog in LoadUnitFile offers.
const char* const UNIT_FILE_EXTENSION = "unt";
const char* const UNIT_FILE_PATTERN = "*.unt";

// The line RebuildFromDatabase reports when the database cannot rebuild.
const char* const DATABASE_NOT_COMPLETE_LINE = "DATABASE NOT COMPLETE\r\n";

// What a rebuilt unit keeps of the unit it replaces besides its path.
struct RetainedSettings
{
    // Each field is copied from the old unit before it is deleted, so the values outlive it.
    CString strName;
    // Not copied back by ApplyTo: the rebuilt unit is constructed from this vehicle instead.
    int nVehicle;
    BOOL bFieldOfFire;
    int nFieldOfFireFrom;
    int nFieldOfFireTo;
    int nMaxRange;
    BOOL bMaxRange;
    float fMarchSpeed;
    BOOL bMarchSpeed;
    BOOL bHideOnContact;
    BOOL bBypassObstacles;
    BOOL bEngageOnContact;
    BOOL bDestroyed;
    // Not copied back by ApplyTo: RebuildFromDatabase passes it through SetSide after the other
    // settings.
    int nSide;
    float fX;
    float fY;
    BOOL bHoldFire;
    BOOL bStopped;

    explicit RetainedSettings(const CUnit& unit)
        : strName(unit.m_strName),
          nVehicle(unit.m_nVehicle),
          bFieldOfFire(unit.m_bFieldOfFire),
          nFieldOfFireFrom(unit.m_nFieldOfFireFrom),
          nFieldOfFireTo(unit.m_nFieldOfFireTo),
          nMaxRange(unit.m_nMaxRange),
          bMaxRange(unit.m_bMaxRange),
          fMarchSpeed(unit.m_fMarchSpeed),
          bMarchSpeed(unit.m_bMarchSpeed),
          bHideOnContact(unit.m_bHideOnContact),
          bBypassObstacles(unit.m_bBypassObstacles),
          bEngageOnContact(unit.m_bEngageOnContact),
          bDestroyed(unit.m_bDestroyed),
          nSide(unit.m_nSide),
          fX(unit.m_fX),
          fY(unit.m_fY),
          bHoldFire(unit.m_bHoldFire),
          bStopped(unit.m_bStopped)
    {
    }

    // Copies every retained field except the vehicle and the side onto a freshly built unit.
    void ApplyTo(CUnit& unit) const
    {
        unit.m_strName = strName;
        unit.m_bFieldOfFire = bFieldOfFire;
        unit.m_nFieldOfFireFrom = nFieldOfFireFrom;
        unit.m_nFieldOfFireTo = nFieldOfFireTo;
        unit.m_nMaxRange = nMaxRange;
        unit.m_bMaxRange = bMaxRange;
        unit.m_fMarchSpeed = fMarchSpeed;
        unit.m_bMarchSpeed = bMarchSpeed;
        unit.m_bHideOnContact = bHideOnContact;
        unit.m_bBypassObstacles = bBypassObstacles;
        unit.m_bEngageOnContact = bEngageOnContact;
        unit.m_bDestroyed = bDestroyed;
        // The previous position is set to the same point, so the rebuilt unit's current and
        // previous positions agree.
        unit.m_fX = unit.m_fPrevX = fX;
        unit.m_fY = unit.m_fPrevY = fY;
        unit.m_bHoldFire = bHoldFire;
        unit.m_bStopped = bStopped;
    }
};

// A unit the selections may take: alive and on the ground.
bool IsSelectable(CUnit* pUnit) { return pUnit != nullptr && !pUnit->m_bDestroyed && !pUnit->IsCarried(); }

// A new list of that id for the units of a side.
CTaskOrgArray* NewSelection(int nListId, int nSide)
{
    // The caller owns the new list, which starts empty.
    auto* pList = new CTaskOrgArray;
    pList->m_nId = nListId;
    pList->m_nSide = nSide;
    return pList;
}

void AddToSelection(CTaskOrgArray& list, int nUnit, int nGroup)
{
    auto* pEntry = new CTaskOrg(nUnit, nGroup);
    // AddUnique returns kUnset when an equal entry is already present; the new entry is then
    // deleted so that a duplicate leaves nothing behind, and otherwise the list keeps it.
    if (list.AddUnique(pEntry) == kUnset)
        delete pEntry;
}

// The function marker as a new sprite, from the catalogue the map draws
// with; null when the catalogue has no list with it or its sheet is not
// loaded.
std::unique_ptr<CSprite> LoadFunctionMarker(CKDRGameMap* pMap)
{
    // A null map or a map without a catalogue both yield no marker.
    CPieceArray* pCatalogue = pMap != nullptr ? pMap->GetSymbolCatalogue() : nullptr;
    if (pCatalogue == nullptr)
        return nullptr;
    int nPosition = 0;
    // FindInLists returns the list that holds the marker and writes its place within that list,
    // which becomes the sprite's frame below.
    const int nList = pCatalogue->FindInLists(UNIT_FUNCTION_MARKER, &nPosition);
    if (nList == kUnset)
        return nullptr;
    CPiece* pPiece = pCatalogue->GetPiece(nList);
    CFrameSurface* pSheet = pPiece != nullptr ? pPiece->GetSurface() : nullptr;
    if (pSheet == nullptr)
        return nullptr;
    auto pMarker = std::make_unique<CSprite>(pSheet);
    pMarker->SetFrame(nPosition);
    // The color key is set on the sheet itself, after the sprite was made from it.
    pSheet->SetColorKey(DDColorMatch(pSheet, SPRITE_COLOR_KEY));
    return pMarker;
}

// The label of a unit: the name of its hierarchy element, else empty.
CString ElementLabel(CKDRUnits* pUnits, int nUnit, int nArray, int nKind)
{
    // A null unit collection or an element that is not found both give the empty label.
    const CHierarchyElement* pElement = pUnits != nullptr ? pUnits->FindUnitElement(nUnit, nArray, nKind) : nullptr;
    return pElement != nullptr ? pElement->m_strName : CString();
}
}  // namespace

CUnitArray::CUnitArray() : m_strName("Name"), m_pUnits(new TypedObArray<CUnit>) {}

CUnitArray::~CUnitArray() { delete m_pUnits; }

void CUnitArray::Serialize(CArchive& ar)
{
    // The fields are read and written in this one order, so a store and a later load agree only
    // while it stays the same.
    m_pUnits->Serialize(ar);
    record::SerializeValue(ar, m_strText);
    record::SerializeValue(ar, m_strFileName);
    record::SerializeValue(ar, m_strName);
    record::SerializeWord(ar, m_nNumber);
    record::SerializeWord(ar, m_nSide);
}

// Returns TRUE once a file has been read and taken in; a cancelled dialog or a read error leaves
// the array as it was and returns FALSE.
BOOL CUnitArray::LoadUnitFile(const CString& fileName, const CString& strDataDir)
{
    CString name = fileName;
    // The data directory is made current before the first open, so a relative name resolves
    // against it.
    SetCurrentDir(strDataDir);
    CFile file;
    // An empty name skips the open and goes straight to the dialog; the loop repeats until a file
    // opens or the dialog is cancelled.
    while (name.IsEmpty() || !file.Open(name, CFile::modeRead | CFile::typeBinary))
    {
        SetCurrentDir(strDataDir);
        // Cancel gives up, also after a chosen name that did not open.
        CFileDialog dialog(TRUE, UNIT_FILE_EXTENSION, UNIT_FILE_PATTERN, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        // The dialog is given the name that failed to open.
        dialog.SetMissingFile(name);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        name = dialog.GetPathName();
    }
    // Read into an array of its own, so that a bad file changes nothing.
    CUnitArray loaded;
    try
    {
        CArchive ar(&file, CArchive::load, UNT_READ_BUFFER);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        // Abort closes the file without raising a further exception from within the handler.
        file.Abort();
        AfxMessageBox(CString("The unit file \"") + name + "\" could not be read. " + e.GetErrorText(),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Swap exchanges the two unit lists, so this array gets the loaded units and the temporary
    // gets the old ones.
    m_pUnits->Swap(*loaded.m_pUnits);
    m_strText = loaded.m_strText;
    m_strName = loaded.m_strName;
    m_nNumber = loaded.m_nNumber;
    m_nSide = loaded.m_nSide;
    // The stored file name is replaced by the path actually opened, not the one read from the
    // archive.
    m_strFileName = name;
    return TRUE;
}

// Returns 0 on every path; what was rebuilt, or why nothing was, is told only through the lines
// appended to report.
int CUnitArray::RebuildFromDatabase(CKDRDatabase* pDatabase, CString& report)
{
    // A unit built from an incomplete database would be hollow: leave them.
    if (pDatabase == nullptr || !pDatabase->HasVehicleList() || !pDatabase->HasWeaponList() ||
        pDatabase->GetPieceArray() == nullptr)
    {
        report += DATABASE_NOT_COMPLETE_LINE;
        return 0;
    }
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        if (pUnit == nullptr)
            continue;
        CString reason;
        // A TRUE result, with reason filled in, marks the unit for rebuilding; FALSE leaves it
        // untouched.
        if (!pUnit->ValidateVehicle(pDatabase, reason))
            continue;
        report += CString("The unit, ") + pUnit->m_strName + ", was erased and rebuilt because " + reason + ".\r\n";

        // The path is copied before SetAt deletes the old unit; the unique_ptr frees the copy if
        // building the new unit throws first.
        auto pPath = std::make_unique<CNodeArray>(*pUnit->m_pPath);
        const RetainedSettings kept(*pUnit);
        auto* pRebuilt = new CUnit(pDatabase, kept.nVehicle);
        m_pUnits->SetAt(i, pRebuilt);  // deletes the old unit
        // The new unit's own path is deleted and replaced by the copied one.
        delete pRebuilt->m_pPath;
        pRebuilt->m_pPath = pPath.release();
        kept.ApplyTo(*pRebuilt);
        // The side is set after the other settings, then the heading is worked out from the
        // database.
        pRebuilt->SetSide(kept.nSide);
        pRebuilt->UpdateHeading(pDatabase);
    }
    return 0;
}

void CUnitArray::SetSide(int nKind)
{
    // The parameter named nKind is stored as this array's side and given to each unit.
    m_nSide = nKind;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->SetSide(nKind);
    }
}

void CUnitArray::PrepareUnits(DWORD dwTick, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->Prepare(dwTick, pMap, pDatabase);
    }
}

int CUnitArray::UpdateHeadings(CKDRDatabase* pDatabase)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->UpdateHeading(pDatabase);
    }
    // Returns 1 whatever the units do.
    return 1;
}

void CUnitArray::AttachVehicles(CKDRDatabase* pDatabase)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // Every unit gets the same factor of 1.0.
        if (CUnit* pUnit = GetAt(i))
            pUnit->AttachVehicle(pDatabase, 1.0f);
    }
}

void CUnitArray::SetSpriteValue(float fScale)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->SetIconScale(fScale);
    }
}

void CUnitArray::RebuildSymbols(BOOL bSymbolStyle, int nArrayIndex, CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // The label looks the unit up by its index i in this array, the given array index and this
        // array's side.
        if (CUnit* pUnit = GetAt(i))
            pUnit->SetSymbolStyle(bSymbolStyle, pDatabase, ElementLabel(pUnits, i, nArrayIndex, m_nSide));
    }
}

void CUnitArray::DrawUnits(int nArrayIndex, CKDRGameMap* pMap, CKDRDatabase* pDatabase, CKDRUnits* pUnits, int nOrder,
                           int nFlags)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->Draw(pMap, pDatabase, nOrder, nFlags, ElementLabel(pUnits, i, nArrayIndex, m_nSide), FALSE);
    }
}

void CUnitArray::ForgetDrawnPictures()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->ForgetDrawnPictures();
    }
}

// Draws marks only for unit entries of the list; nGroup of -1 takes every group, any other value
// only entries whose array matches.
void CUnitArray::DrawTaskOrgMarks(CKDRGameMap* pMap, CKDRDatabase* pDatabase, const CTaskOrgArray* pList, int nGroup)
{
    if (pList == nullptr)
        return;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        CTaskOrg* pEntry = pList->GetAt(i);
        if (pEntry == nullptr || pEntry->GetType() != TASKORG_KIND_UNIT)
            continue;
        if (nGroup != -1 && pEntry->m_nArray != nGroup)
            continue;
        // The loop stops at the first entry past the end of this array, so later entries are not
        // drawn even when in range: with 3 units and entries 1, 5, 0, only unit 1 is marked.
        if (pEntry->m_nUnit >= GetSize())
            break;
        if (CUnit* pUnit = GetAt(pEntry->m_nUnit))
            pUnit->DrawTaskOrgMark(pDatabase, pMap, pEntry);
    }
}

void CUnitArray::DrawFunctionUnits(int nArrayIndex, DWORD dwFunctions, int nMunitionType, CKDRGameMap* pMap,
                                   CKDRDatabase* pDatabase, CKDRUnits* pUnits)
{
    // The marker is loaded once per call; with no marker nothing is drawn, not even the fire range
    // circles.
    const std::unique_ptr<CSprite> pMarker = LoadFunctionMarker(pMap);
    if (pMarker == nullptr)
        return;
    const int nCount = GetSize();
    for (int i = 0; i < nCount; ++i)
    {
        CUnit* pUnit = GetAt(i);
        if (pUnit == nullptr || pUnit->m_bDestroyed || pUnit->IsCarried())
            continue;
        // Every asked test runs, also after one has answered.
        BOOL bMarked = FALSE;
        // Dismount asks with mode 0 and mount with mode 1; each flag in dwFunctions adds its own
        // test.
        if ((dwFunctions & UNIT_FUNCTION_DISMOUNT) != 0 && pUnit->CanMountOrDismount(pDatabase, 0, FALSE))
            bMarked = TRUE;
        if ((dwFunctions & UNIT_FUNCTION_MOUNT) != 0 && pUnit->CanMountOrDismount(pDatabase, 1, FALSE))
            bMarked = TRUE;
        if ((dwFunctions & UNIT_FUNCTION_BOARD) != 0 && pUnit->CanBoard(FALSE))
            bMarked = TRUE;
        if ((dwFunctions & UNIT_FUNCTION_FIRE_MISSION) != 0 &&
            pUnit->CanTakeFireMission(nArrayIndex, i, nMunitionType, pDatabase, pUnits))
        {
            // The range circle is drawn as soon as the fire mission test passes, before and apart
            // from the function mark.
            pUnit->DrawFireRangeCircle(nMunitionType, pDatabase, pMap);
            bMarked = TRUE;
        }
        if ((dwFunctions & UNIT_FUNCTION_UPLOAD) != 0 && pUnit->CanUpload())
            bMarked = TRUE;
        if ((dwFunctions & UNIT_FUNCTION_LAY_MINES) != 0 && pUnit->CanDeployMines())
            bMarked = TRUE;
        if ((dwFunctions & UNIT_FUNCTION_SMOKE) != 0 && pUnit->CanSmoke())
            bMarked = TRUE;
        if (bMarked)
            pUnit->DrawFunctionMark(pDatabase, pMap, pMarker.get());
    }
}

void CUnitArray::DrawShotLines(CKDRUnits* pUnits, CKDRGameMap* pMap)
{
    // Without a map or a loaded map picture no shot line is drawn.
    if (pMap == nullptr || !pMap->HasPicture())
        return;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->DrawShotLine(pUnits, pMap);
    }
}

// The first argument is not used.
void CUnitArray::DrawDestroyedUnits(int, CKDRGameMap* pMap, CKDRDatabase* pDatabase)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        if (pUnit != nullptr && pUnit->m_bDestroyed)
            pUnit->DrawDestroyed(pMap, pDatabase);
    }
}

void CUnitArray::DrawPaths(CKDRGameMap* pMap)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->DrawPath(pMap);
    }
}

BOOL CUnitArray::ApplyArtilleryImpact(int nArrayIndex, CFireMission* pImpact, CKDRDatabase* pDatabase,
                                      CKDRUnits* pUnits, CTimeSpan tsGameTime)
{
    // Every unit is offered the impact, also after one was hit; the result is TRUE when at least
    // one reports being affected.
    BOOL bAffected = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        if (pUnit != nullptr && pUnit->TakeArtilleryHit(pImpact, pDatabase, pUnits, i, nArrayIndex, tsGameTime))
            bAffected = TRUE;
    }
    return bAffected;
}

BOOL CUnitArray::AssignRoute(int nUnit, const CNodeArray* pPath, CKDRDatabase* pDatabase)
{
    // An index outside the array or a null slot gives FALSE; SetPath signals success with 0.
    CUnit* pUnit = nUnit >= 0 && nUnit < GetSize() ? GetAt(nUnit) : nullptr;
    return pUnit != nullptr && pUnit->SetPath(pPath, pDatabase) == 0;
}

// The counters are added to, not reset, so the caller starts them at zero; destroyed units count
// in neither, so nAlive and nTotal grow together.
void CUnitArray::CountUnits(int& nAlive, int& nTotal, int* pPerType, int nTypes) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CUnit* pUnit = GetAt(i);
        if (pUnit == nullptr || pUnit->m_bDestroyed)
            continue;
        ++nAlive;
        ++nTotal;
        // A vehicle index outside 0 to nTypes - 1 is counted in the totals but in no type: with
        // nTypes 4, vehicle 4 is left out of pPerType.
        if (pPerType != nullptr && pUnit->m_nVehicle >= 0 && pUnit->m_nVehicle < nTypes)
            ++pPerType[pUnit->m_nVehicle];
    }
}

void CUnitArray::ClampToMap(CKDRGameMap* pMap)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->ClampToMap(pMap);
    }
}

BOOL CUnitArray::CountDownShotLines()
{
    // TRUE when at least one unit's shot line count down reports an end; every unit counts down
    // either way.
    BOOL bEnded = FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i); pUnit != nullptr && pUnit->CountDownShotLine())
            bEnded = TRUE;
    }
    return bEnded;
}

// Tells every unit that the obstacle of that side and index was deleted.
void CUnitArray::ForEachCapability(int nObstacleSide, int nObstacleIndex)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->OnObstacleDeleted(nObstacleSide, nObstacleIndex);
    }
}

// Tells every unit that the unit at that side, array and index was deleted.
void CUnitArray::ForEachCapabilityOfSide(int nKind, int nArray, int nUnit)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CUnit* pUnit = GetAt(i))
            pUnit->OnUnitDeleted(nKind, nArray, nUnit);
    }
}

void CUnitArray::FillFireMissionList(CStringList& lines, std::vector<SFireLogRecord>& records, int nKind,
                                     int nArray, CKDRGameMap* pMap)
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        // Units without capabilities are skipped, as they add no rows.
        if (pUnit == nullptr || pUnit->m_pCapabilities->GetSize() == 0)
            continue;
        // Each of the unit's lines carries its target and names the unit,
        // so that a double click shows the mission from the unit.
        const size_t nBefore = records.size();
        // Rows are appended to what records already holds, so only those from nBefore on belong to
        // this unit and get its address.
        pUnit->GetFireMissionRows(lines, nKind, pMap, &records);
        for (size_t k = nBefore; k < records.size(); ++k)
        {
            records[k].nUnit = i;
            records[k].nArray = nArray;
        }
    }
}

void CUnitArray::ResetContacts()
{
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        if (pUnit == nullptr)
            continue;
        // Only the contact list is emptied; the unit itself stays.
        pUnit->m_pContacts->RemoveAll();
    }
}

// TRUE when a strict majority of the non-null units have a loaded vehicle picture: 3 of 5 passes
// (6 > 5), 2 of 4 does not (4 > 4 fails); an empty array or a null database gives FALSE.
BOOL CUnitArray::IsMostlyPictured(CKDRDatabase* pDatabase) const
{
    int nUnits = 0;
    int nPictured = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CUnit* pUnit = GetAt(i);
        if (pUnit == nullptr)
            continue;
        ++nUnits;
        const CPiece* pPiece = pDatabase != nullptr ? pDatabase->GetVehiclePiece(pUnit->m_nVehicle) : nullptr;
        if (pPiece != nullptr && pPiece->IsLoaded())
            ++nPictured;
    }
    return nUnits > 0 && 2 * nPictured > nUnits;
}

int CUnitArray::HitTest(int x, int y, BOOL bIncludeDestroyed)
{
    // Takes the first unit hit, with no further test.
    return HitTest(x, y, bIncludeDestroyed, [](int, CUnit&) { return true; });
}

int CUnitArray::HitTest(int x, int y, BOOL bIncludeDestroyed, const std::function<bool(int, CUnit&)>& bWanted)
{
    // The first pass tests only what was drawn, the second the unit's general hit area, so a drawn
    // picture wins over a nearer area match.
    for (const bool bDrawnOnly : {true, false})
    {
        // Units are tried from the end of the array down, so among overlapping units the higher
        // index is returned; carried units are never hit.
        for (int i = GetSize() - 1; i >= 0; --i)
        {
            CUnit* pUnit = GetAt(i);
            if (pUnit == nullptr || pUnit->IsCarried() || (pUnit->m_bDestroyed && !bIncludeDestroyed))
                continue;
            if ((bDrawnOnly ? pUnit->HitTestDrawn(x, y) : pUnit->HitTest(x, y)) && bWanted(i, *pUnit))
                return i;
        }
    }
    return kUnset;
}

int CUnitArray::HitTestForAction(int x, int y, DWORD dwAction, CKDRDatabase* pDatabase)
{
    // Destroyed units are excluded, and a hit unit counts only if it accepts the action.
    return HitTest(x, y, FALSE,
                   [&](int, CUnit& unit) { return unit.AcceptsAction(dwAction, pDatabase) != FALSE; });
}

CTaskOrgArray* CUnitArray::GetUnitsAtPoint(int x, int y, int nListId, int nGroup)
{
    // The caller owns the returned list, which is empty when no selectable unit is under the
    // point.
    CTaskOrgArray* pList = NewSelection(nListId, m_nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        // Each unit hit becomes an entry with its index and the given group.
        if (IsSelectable(pUnit) && pUnit->HitTest(x, y))
            AddToSelection(*pList, i, nGroup);
    }
    return pList;
}

CTaskOrgArray* CUnitArray::SelectInRect(float x1, float y1, float x2, float y2, int nListId, int nGroup)
{
    // The corners may come in any order; they are sorted into bounds here.
    const float fLeft = std::min(x1, x2);
    const float fRight = std::max(x1, x2);
    const float fLow = std::min(y1, y2);
    const float fHigh = std::max(y1, y2);
    CTaskOrgArray* pList = NewSelection(nListId, m_nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pUnit = GetAt(i);
        if (!IsSelectable(pUnit))
            continue;
        // The bounds are inclusive, so a unit exactly on an edge is selected.
        if (pUnit->m_fX >= fLeft && pUnit->m_fX <= fRight && pUnit->m_fY >= fLow && pUnit->m_fY <= fHigh)
            AddToSelection(*pList, i, nGroup);
    }
    return pList;
}

void CUnitArray::DetectAgainst(int nTargetArrayIndex, CUnitArray* pTargetArray, CUnitRefArray* pPairList,
                               CKDRGameMap* pMap, CKDRDatabase* pDatabase, CSmokeArray* pSmoke, float fLightFactor,
                               int nTargetKind)
{
    // May be null, in which case no message is served during the sweep.
    CPlayService* pPlay = GetPlayService();
    // The targets' views are taken once for all observers, and again after
    // a message was served, which may have changed the units or the arrays;
    // the storage is kept from sweep to sweep.
    static thread_local std::vector<CUnit::SSightView> targetViews;
    // What the effective distance takes of them and their ends, and the
    // stamps of both.
    static thread_local std::vector<SSightTarget> targetKeys;
    // All three buffers hold one slot per target and are resized together each time the views are
    // taken.
    static thread_local std::vector<SSightEnd> targetEnds;
    // The stamps come from m_sightCache.StampTargets and are renewed whenever the views are taken
    // again.
    SSightStamps stamps;
    // Each observer's sight of the smoke, taken once for all its targets.
    static thread_local CSmokeSight smokeSight;
    // Sizes the buffers to the target array's current count; with no target array they become
    // empty and StampTargets is given zero targets.
    auto takeTargetViews = [&] {
        const int nTargets = pTargetArray != nullptr ? pTargetArray->GetSize() : 0;
        targetViews.resize(static_cast<size_t>(nTargets));
        targetKeys.resize(static_cast<size_t>(nTargets));
        targetEnds.resize(static_cast<size_t>(nTargets));
        for (int j = 0; j < nTargets; ++j)
        {
            const auto k = static_cast<size_t>(j);
            if (const CUnit* pTarget = pTargetArray->GetAt(j))
                pTarget->TakeSightView(targetViews[k], pDatabase, pSmoke);
            targetKeys[k] = CUnit::SightTargetOf(targetViews[k]);
            targetEnds[k] = CUnit::SightEndOf(targetViews[k]);
        }
        // The target keys and ends are stamped against the cache for this kind and array, which
        // gives the rows below their meaning.
        stamps = m_sightCache.StampTargets(nTargetKind, nTargetArrayIndex, targetKeys.data(), targetEnds.data(),
                                           nTargets);
    };
    takeTargetViews();
    // The sizes are asked again each time round: a message served between
    // observers may change the arrays.
    for (int i = 0; i < GetSize(); ++i)
    {
        CUnit* pObserver = GetAt(i);
        if (pObserver == nullptr)
            continue;
        CUnit::SSightView self;
        // The observer's own view is taken without the smoke, which is read instead through
        // smokeSight from its position.
        pObserver->TakeSightView(self, pDatabase);
        smokeSight.Take(pSmoke, pObserver->m_fX, pObserver->m_fY);
        // A null database gives zero targets, so no detection runs, but the contacts are still
        // merged below.
        const int nTargets = pTargetArray != nullptr && pDatabase != nullptr ? pTargetArray->GetSize() : 0;
        // A cache row is fetched only when the stamps carry looks; otherwise DetectRow is given
        // null.
        SSightRow* pRow = stamps.pLooks != nullptr ? m_sightCache.Row(nTargetKind, nTargetArrayIndex, i, nTargets)
                                                   : nullptr;
        if (nTargets > 0)
            pObserver->DetectRow(self, *pTargetArray, targetViews.data(), targetEnds.data(), nTargets, pMap,
                                 &smokeSight, fLightFactor, nTargetArrayIndex, nTargetKind, pRow, stamps);
        // The observer's contacts are merged even when it had no targets this sweep.
        if (pPairList != nullptr)
            pPairList->Merge(pObserver->m_pContacts, nTargetKind);
        // At most one waiting message is served per observer, and only while the clock runs.
        if (pPlay != nullptr && pPlay->IsClockRunning())
        {
            const unsigned long nServedBefore = ServedEventCount();
            pPlay->ServeWaitingMessage();
            // The served-event count tells whether a message was actually served; only then are
            // the target views taken again.
            if (ServedEventCount() != nServedBefore)
                takeTargetViews();
        }
    }
}
