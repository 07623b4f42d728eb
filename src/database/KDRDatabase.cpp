/*
 * Holds the game's reference lists (sounds, pieces, weapons, and vehicles with their indirect-fire
 * ammunition) together with the names of the files they came from. Each LoadX wrapper runs its
 * LoadXFrom step inside GuardedLoad, so an archive exception becomes a message and FALSE. A new
 * list is read into a fresh object and swapped in only when the read succeeds. Replacing a list
 * first asks the player, then deletes the old list's HTML pages if pages were written. Serialize
 * saves only the file names, and ReloadLists reads the lists back from them.
 */
#include "database/KDRDatabase.h"

#include "database/DatabaseSupport.h"
#include "database/HTMLPage.h"
#include "database/IFAmmo.h"
#include "database/PieceArray.h"
#include "database/Vehicle.h"
#include "database/VehicleArray.h"
#include "database/VehicleSpecsDlg.h"
#include "database/Weapon.h"
#include "platform/core/File.h"
#include "platform/ui/App.h"
#include "platform/ui/UiService.h"
#include "shell/ReportService.h"
#include "shell/SoundService.h"

#include <memory>

IMPLEMENT_SERIAL(CKDRDatabase, CObject, 1)

namespace
{
const char* const INDEX_PAGE = "index.htm";
const char* const WARNING_CAPTION = "Warning!";

// Deletes the pages a replaced list wrote, while the saved-game directory is current.
template <class List>
void DeleteListPages(const CKDRDatabase* pDatabase, List* pList)
{
    if (pList == nullptr)
        return;
    MakeSavegameDirectoryCurrent(pDatabase);
    pList->DeletePages();
    MakeDataDirectoryCurrent(pDatabase);
}

// Runs a loader's steps: a list file that turns out short or corrupt is
// reported with the archive's own message, and the load fails having
// changed nothing.
template <class Load>
BOOL GuardedLoad(const CKDRDatabase* pDatabase, Load load)
{
    try
    {
        return load();
    }
    catch (const CException& e)
    {
        AfxMessageBox(e.GetErrorText(), MB_OK | MB_ICONEXCLAMATION);
        // This puts the data directory back whatever the loader had made current when it threw.
        MakeDataDirectoryCurrent(pDatabase);
        return FALSE;
    }
}
}  // namespace

// Only the piece array and the specs dialog exist from the start; the weapon and vehicle lists are
// created by a load, which is why the destructor deletes them only under their loaded flags.
CKDRDatabase::CKDRDatabase() : m_pPieces(new CPieceArray), m_pSpecsDlg(new CVehicleSpecsDlg) {}

void CKDRDatabase::SetDirectories(const CString& strDataDir, const CString& strSavegameDir)
{
    m_strDataDir = strDataDir;
    m_strSavegameDir = strSavegameDir;
}

CKDRDatabase::~CKDRDatabase()
{
    // Without its saved-game directory nothing is deleted from wherever the
    // current directory happens to be.
    if (m_bPagesWritten && !m_strSavegameDir.IsEmpty())
        DeletePages();
    if (m_bWeaponsLoaded)
        delete m_pWeapons;
    if (m_bVehiclesLoaded)
        delete m_pVehicles;
    delete m_pPieces;
    delete m_pSpecsDlg;
}

void CKDRDatabase::Serialize(CArchive& ar)
{
    // Only the five list file names are archived, in one order that storing and loading must
    // share; ReloadLists rebuilds the lists from them.
    if (ar.IsStoring())
    {
        ar << m_strWeaponList;
        ar << m_strVehicleList;
        ar << m_strPieceList;
        ar << m_strSoundList;
        ar << m_strSpare;
    }
    else
    {
        ar >> m_strWeaponList;
        ar >> m_strVehicleList;
        ar >> m_strPieceList;
        ar >> m_strSoundList;
        ar >> m_strSpare;
    }
}

// ---------------------------------------------------------------------------
// Loading the lists

BOOL CKDRDatabase::ReloadLists()
{
    // Weapons load before vehicles, so a vehicle list that names the same weapon list finds it
    // already loaded and asks nothing. An empty name skips its list, and the first failure stops
    // the chain, leaving the lists loaded so far in place.
    if (!m_strSoundList.IsEmpty() && !LoadSoundList(m_strSoundList))
        return FALSE;
    if (!m_strPieceList.IsEmpty() && !LoadPieceArray(m_strPieceList))
        return FALSE;
    if (!m_strWeaponList.IsEmpty() && !LoadWeaponList(m_strWeaponList))
        return FALSE;
    if (!m_strVehicleList.IsEmpty() && !LoadVehicleList(m_strVehicleList))
        return FALSE;
    return TRUE;
}

BOOL CKDRDatabase::Confirm(const char* text)
{
    // TRUE only when the player presses OK; any other answer gives FALSE.
    return GetUiService().MessageBox(AfxGetMainWnd(), text, WARNING_CAPTION, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

BOOL CKDRDatabase::LoadWeaponList(const CString& name)
{
    return GuardedLoad(this, [&] { return LoadWeaponListFrom(name); });
}

BOOL CKDRDatabase::LoadVehicleList(const CString& name)
{
    return GuardedLoad(this, [&] { return LoadVehicleListFrom(name); });
}

BOOL CKDRDatabase::LoadSoundList(const CString& name)
{
    return GuardedLoad(this, [&] { return LoadSoundListFrom(name); });
}

BOOL CKDRDatabase::LoadPieceArray(const CString& name)
{
    return GuardedLoad(this, [&] { return LoadPieceArrayFrom(name); });
}

BOOL CKDRDatabase::LoadWeaponListFrom(const CString& name)
{
    // The player is asked before the file is read, so declining changes nothing.
    if (m_bWeaponsLoaded && !Confirm("This will destroy the current weapon list."))
        return FALSE;
    auto pNew = std::make_unique<CWeaponArray>();
    // A failed read frees pNew through the unique_ptr and leaves the current list untouched.
    if (!pNew->LoadFromFile(name, m_strDataDir))
        return FALSE;
    const CString strLoaded = pNew->m_strFileName;
    // The loaded vehicles are fitted to the new weapon count and take the new list's name before
    // the old weapons are deleted.
    if (m_bVehiclesLoaded)
    {
        m_pVehicles->FitToWeaponList(pNew->GetSize());
        m_pVehicles->m_strWeaponListName = strLoaded;
    }
    if (m_bWeaponsLoaded)
    {
        if (m_bPagesWritten)
            DeleteListPages(this, m_pWeapons);
        delete m_pWeapons;
    }
    m_pWeapons = pNew.release();
    m_bWeaponsLoaded = TRUE;
    m_strWeaponList = strLoaded;
    return TRUE;
}

BOOL CKDRDatabase::LoadVehicleListFrom(const CString& name)
{
    if (m_bVehiclesLoaded && !Confirm("This will destroy the current vehicle list."))
        return FALSE;
    auto pNew = std::make_unique<CVehicleArray>();
    // strName is a copy handed to LoadFromFile, and whatever it holds afterwards is stored as the
    // vehicle list's name.
    CString strName = name;
    if (!pNew->LoadFromFile(strName, m_strDataDir))
        return FALSE;

    // The vehicles' mounts and kill tables index the weapon list they name.
    const CString strWeapons = pNew->GetWeaponListName();
    // If the vehicles name a different weapon list, Yes reloads that list and a failed reload
    // aborts, while No keeps the current weapons. With no weapons loaded, the named list must load
    // or the vehicle load is refused.
    if (m_bWeaponsLoaded)
    {
        if (strWeapons != m_pWeapons->m_strFileName &&
            GetUiService().MessageBox(AfxGetMainWnd(), "Do you want to reload the weapon list.", WARNING_CAPTION,
                                      MB_YESNO | MB_ICONQUESTION) == IDYES &&
            !LoadWeaponList(strWeapons))
            return FALSE;
    }
    else if (!LoadWeaponList(strWeapons))
    {
        return FALSE;
    }
    // On every path that reaches here, m_pWeapons is set. The new vehicles are fitted to the
    // weapon list actually in use, which after a No is not the one they name.
    pNew->FitToWeaponList(m_pWeapons->GetSize());

    if (m_bVehiclesLoaded)
    {
        if (m_bPagesWritten)
        {
            DeleteListPages(this, m_pVehicles);
            DeleteListPages(this, m_pVehicles->GetAmmo());
        }
        delete m_pVehicles;
    }
    m_pVehicles = pNew.release();
    m_bVehiclesLoaded = TRUE;
    m_strVehicleList = strName;
    return TRUE;
}

BOOL CKDRDatabase::LoadSoundListFrom(const CString& name)
{
    CSoundService* pSound = GetSoundService();
    if (pSound == nullptr)
        return FALSE;
    if (m_bSoundsLoaded && !Confirm("This will destroy the current sound list."))
        return FALSE;
    // A second question is asked while weapons or vehicles are loaded, because they keep their
    // sound references whatever the new list holds.
    if ((m_bVehiclesLoaded || m_bWeaponsLoaded) &&
        !Confirm("You are about to change your the database Sound List.\nUndefined sounds will not be erased."))
        return FALSE;
    CString strFileName;
    // The service reports through strFileName the file it loaded, and that name is the one stored.
    if (!pSound->LoadSoundList(name, strFileName))
        return FALSE;
    m_bSoundsLoaded = TRUE;
    m_strSoundList = strFileName;
    CheckSounds();
    return TRUE;
}

BOOL CKDRDatabase::LoadPieceArrayFrom(const CString& name)
{
    if (m_bPiecesLoaded && !Confirm("This will destroy the current piece array."))
        return FALSE;
    if ((m_bVehiclesLoaded || m_bWeaponsLoaded) &&
        !Confirm("You are about to change the Piece Array.\nUndefined peices will not be erased."))
        return FALSE;
    auto pNew = std::make_unique<CPieceArray>();
    if (!pNew->LoadFromFile(name, m_strDataDir))
        return FALSE;
    // m_pPieces is only ever replaced by a non-null array, so it stays usable before any piece
    // list has loaded.
    delete m_pPieces;
    m_pPieces = pNew.release();
    m_bPiecesLoaded = TRUE;
    m_strPieceList = m_pPieces->GetFileName();
    CheckGraphics();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Definition checks

CString CKDRDatabase::BuildSoundsReport()
{
    CString strVehicles;
    CString strWeapons;
    BOOL bFound = FALSE;
    // Each check returns whether it found something and writes its own text. The texts are joined
    // only when either check found something, so an empty result means nothing to report.
    if (m_bVehiclesLoaded)
        bFound |= m_pVehicles->CheckSounds(strVehicles);
    if (m_bWeaponsLoaded)
        bFound |= m_pWeapons->CheckSounds(strWeapons);
    return bFound ? strVehicles + strWeapons : CString();
}

CString CKDRDatabase::BuildGraphicsReport()
{
    CString strVehicles;
    CString strWeapons;
    BOOL bFound = FALSE;
    if (m_bVehiclesLoaded)
        bFound |= m_pVehicles->CheckGraphics(strVehicles, m_pPieces);
    if (m_bWeaponsLoaded)
        bFound |= m_pWeapons->CheckGraphics(strWeapons, m_pPieces);
    return bFound ? strVehicles + strWeapons : CString();
}

BOOL CKDRDatabase::CheckSounds()
{
    const CString strReport = BuildSoundsReport();
    if (strReport.IsEmpty())
        return FALSE;
    // TRUE is returned even when no report service exists to show the report.
    if (CReportService* pReports = GetReportService())
        pReports->ShowReport(strReport);
    return TRUE;
}

BOOL CKDRDatabase::CheckGraphics()
{
    const CString strReport = BuildGraphicsReport();
    if (strReport.IsEmpty())
        return FALSE;
    if (CReportService* pReports = GetReportService())
        pReports->ShowReport(strReport);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Look-ups

CWeapon* CKDRDatabase::GetWeapon(int index) const
{
    return m_bWeaponsLoaded && m_pWeapons != nullptr ? m_pWeapons->GetAt(index) : nullptr;
}

CIFAmmo* CKDRDatabase::GetIFAmmo(int index) const
{
    // Null unless a vehicle list with its ammunition is loaded, because the ammunition belongs to
    // the vehicle list.
    return IsIFAmmoLoaded() ? m_pVehicles->GetAmmo()->GetAt(index) : nullptr;
}

BOOL CKDRDatabase::IsIFAmmoLoaded() const
{
    return m_bVehiclesLoaded && m_pVehicles != nullptr && m_pVehicles->GetAmmo() != nullptr;
}

int CKDRDatabase::GetVehicleCount() const
{
    return m_bVehiclesLoaded && m_pVehicles != nullptr ? m_pVehicles->GetSize() : 0;
}

CPiece* CKDRDatabase::GetVehiclePiece(int index) const
{
    // Until a piece list has loaded, the empty array from the constructor is not searched.
    if (!m_bPiecesLoaded)
        return nullptr;
    return GetPieceOfVehicle(GetVehicle(index));
}

CPiece* CKDRDatabase::GetPieceOfVehicle(const CVehicle* pVehicle) const
{
    if (pVehicle == nullptr || m_pPieces == nullptr)
        return nullptr;
    const int nIndex = m_pPieces->FindPiece(pVehicle->m_strPiece);
    return nIndex == PIECE_NOT_FOUND ? nullptr : m_pPieces->GetPiece(nIndex);
}

// ---------------------------------------------------------------------------
// Pages

void CKDRDatabase::WriteIndexPage()
{
    // The template is read from the data directory. Each loaded list writes its own pages and
    // returns the text that replaces its tag; a list that is not loaded leaves its tag unreplaced.
    MakeDataDirectoryCurrent(this);
    CHTMLPage page;
    if (!page.LoadTemplate(INDEX_PAGE))
        return;
    if (m_bVehiclesLoaded)
    {
        page.ReplaceTag("*vehicleList*", m_pVehicles->WritePages(this));
        if (CIFAmmoArray* pAmmo = m_pVehicles->GetAmmo())
            page.ReplaceTag("*ammoList*", pAmmo->WritePages(this));
    }
    if (m_bWeaponsLoaded)
        page.ReplaceTag("*weaponList*", m_pWeapons->WritePages(this));
    MakeSavegameDirectoryCurrent(this);
    page.WritePage(INDEX_PAGE);
    MakeDataDirectoryCurrent(this);
    // This flag decides whether replacing a list, or destroying the database, deletes pages.
    m_bPagesWritten = TRUE;
}

void CKDRDatabase::DeletePages()
{
    // This mirrors WriteIndexPage: the pages are removed from the saved-game directory, and the
    // data directory is current again at the end.
    MakeSavegameDirectoryCurrent(this);
    if (m_bVehiclesLoaded)
    {
        m_pVehicles->DeletePages();
        if (CIFAmmoArray* pAmmo = m_pVehicles->GetAmmo())
            pAmmo->DeletePages();
    }
    if (m_bWeaponsLoaded)
        m_pWeapons->DeletePages();
    DeleteFile(INDEX_PAGE);
    MakeDataDirectoryCurrent(this);
    m_bPagesWritten = FALSE;
}

void CKDRDatabase::ShowVehiclePage(int index)
{
    // Nothing is shown until pages are written. An index with no vehicle shows the index page;
    // otherwise the page is named from the vehicle's name.
    if (m_pSpecsDlg == nullptr || !m_bPagesWritten)
        return;
    const CVehicle* pVehicle = GetVehicle(index);
    m_pSpecsDlg->ShowPage(pVehicle != nullptr ? CHTMLPage::MakePageName(pVehicle->m_strName) : CString(INDEX_PAGE),
                          m_strSavegameDir, m_strDataDir);
}

BOOL CKDRDatabase::IsSpecsWindowOpen() const
{
    return m_pSpecsDlg != nullptr && m_pSpecsDlg->IsCreated() && m_pSpecsDlg->IsWindow() &&
           m_pSpecsDlg->IsWindowVisible();
}
