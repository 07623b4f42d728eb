/*
 * Builds the side's spot reports (fire, kills, artillery, detections and chemical losses) and
 * keeps them in a bounded array shown by a log dialog. Each Add...Report method only writes a
 * report and returns it: into the one passed in, keeping its text storage, or into a new one. It
 * returns null when a unit or record it needs is missing or the report is not for side 0. Storing
 * is Add's work. Add and loading both drop the oldest reports beyond MAX_REPORTS and refill the
 * log. ShowReportWithLine finds reports again by the line FormatLine builds for the log.
 */
#include "units/SpotReportArray.h"

#include "battlefield/FireMission.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "database/Weapon.h"
#include "platform/core/Archive.h"
#include "platform/core/Rounding.h"
#include "platform/ui/App.h"
#include "shell/ReportService.h"
#include "units/SpotReportLogDlg.h"
#include "units/Unit.h"

IMPLEMENT_SERIAL(CSpotReportArray, CObArray, 1)

namespace
{
// The side word of a report that names a map position.
constexpr int REPORT_AT_POSITION = -1;
// The log line's time format and the gap before the text. ShowReportWithLine compares against
// lines built with these same values through FormatLine, so changing them changes every line
// alike.
constexpr const char* LINE_TIME_FORMAT = "%D, %H:%M:%S";
constexpr const char* LINE_GAP = "        ";

// The report the builder writes: the one it was given, whose text keeps
// its storage, or a new one. Its sentence is the parts in turn.
template <class... Parts>
CSpotReport* NewReport(CSpotReport* pInto, int nCode, CTimeSpan time, const Parts&... parts)
{
    CSpotReport* pReport = pInto != nullptr ? pInto : new CSpotReport;
    // A reused report still holds its earlier sentence, so it is emptied before the parts are
    // appended.
    pReport->m_strText.Empty();
    ((pReport->m_strText += parts), ...);
    pReport->m_nCode = nCode;
    pReport->m_time = time;
    return pReport;
}

// The position, rounded by RoundHalfUpTrunc, goes into the unit and array fields, and side word -1
// marks them as map coordinates rather than a unit reference.
CSpotReport* AtPosition(CSpotReport* pReport, float fX, float fY)
{
    pReport->m_nUnit = RoundHalfUpTrunc(fX);
    pReport->m_nArray = RoundHalfUpTrunc(fY);
    pReport->m_nSide = REPORT_AT_POSITION;
    return pReport;
}

CSpotReport* AtOwnUnit(CSpotReport* pReport, int nUnit, int nArray)
{
    pReport->m_nUnit = nUnit;
    pReport->m_nArray = nArray;
    pReport->m_nSide = 0;
    return pReport;
}

// Side 0 is the own side; a null unit counts as not own.
BOOL IsOwn(const CUnit* pUnit) { return pUnit != nullptr && pUnit->m_nSide == 0; }

// A report between a shooter and a target, with the target-side and the
// shooter-side wordings.
CSpotReport* ShotReport(const char* strTargetSide, const char* strShooterSide, int nCodeBase, CUnit* pShooter,
                        CVehicle* pShooterVehicle, int nShooterUnit, int nShooterArray, CUnit* pTarget,
                        CVehicle* pTargetVehicle, CWeapon* pWeapon, CTimeSpan time, CSpotReport* pInto)
{
    if (pShooter == nullptr || pShooterVehicle == nullptr || pTarget == nullptr || pTargetVehicle == nullptr ||
        pWeapon == nullptr)
        return nullptr;
    // The report code is the target vehicle's target value offset by the kind's base
    // (CODE_ENGAGEMENT or CODE_KILL).
    const int nCode = pTargetVehicle->m_nTargetValue + nCodeBase;
    // An enemy shooter is reported only when its target is own, placed at the target's position in
    // the target-side wording; enemy against enemy gives null. Any own shooter takes the
    // shooter-side wording with the weapon, placed on its own unit.
    if (!IsOwn(pShooter))
    {
        if (!IsOwn(pTarget))
            return nullptr;
        return AtPosition(
            NewReport(pInto, nCode, time, pTarget->m_strName, strTargetSide, pShooterVehicle->m_strName, "."),
            pTarget->m_fX, pTarget->m_fY);
    }
    return AtOwnUnit(NewReport(pInto, nCode, time, pShooter->m_strName, strShooterSide, pTargetVehicle->m_strName,
                               " with ", pWeapon->m_strName, "."),
                     nShooterUnit, nShooterArray);
}
}  // namespace

// The array owns its log dialog; the destructor closes the log before deleting it.
CSpotReportArray::CSpotReportArray() : m_pLog(new CSpotReportLogDlg(this)) {}

CSpotReportArray::~CSpotReportArray()
{
    m_pLog->CloseLog();
    delete m_pLog;
}

CSpotReport* CSpotReportArray::AddFireReport(CUnit* pShooter, CVehicle* pShooterVehicle, int nShooterUnit,
                                             int nShooterArray, CUnit* pTarget, CVehicle* pTargetVehicle,
                                             CWeapon* pWeapon, CTimeSpan time, CSpotReport* pInto)
{
    return ShotReport(" is taking fire from an enemy ", " is firing on an enemy ", CODE_ENGAGEMENT, pShooter,
                      pShooterVehicle, nShooterUnit, nShooterArray, pTarget, pTargetVehicle, pWeapon, time, pInto);
}

CSpotReport* CSpotReportArray::AddDestroyedReport(CUnit* pShooter, CVehicle* pShooterVehicle, int nShooterUnit,
                                                  int nShooterArray, CUnit* pTarget, CVehicle* pTargetVehicle,
                                                  CWeapon* pWeapon, CTimeSpan time, CSpotReport* pInto)
{
    return ShotReport(" was destroyed by an enemy ", " has destroyed an enemy ", CODE_KILL, pShooter, pShooterVehicle,
                      nShooterUnit, nShooterArray, pTarget, pTargetVehicle, pWeapon, time, pInto);
}

int CSpotReportArray::ImpactCode(const CFireMission* pImpact)
{
    // The munition type offsets CODE_IMPACT; a null mission gives CODE_IMPACT itself.
    return pImpact != nullptr ? pImpact->m_nMunitionType + CODE_IMPACT : CODE_IMPACT;
}

CSpotReport* CSpotReportArray::AddArtilleryImpactReport(const CFireMission* pImpact, CKDRDatabase* pDatabase,
                                                        CTimeSpan time, CSpotReport* pInto)
{
    // Only a landed mission is reported, and only with a database that has a vehicle list; the
    // database is read for nothing else here.
    if (pImpact == nullptr || !pImpact->HasLanded() || pDatabase == nullptr || !pDatabase->HasVehicleList())
        return nullptr;
    return AtPosition(NewReport(pInto, ImpactCode(pImpact), time, "Enemy artillery impact detected."), pImpact->m_fX,
                      pImpact->m_fY);
}

CSpotReport* CSpotReportArray::AddArtilleryEffectReport(BOOL bDestroyed, CUnit* pUnit, int nUnit, int nArray,
                                                        const CFireMission* pImpact, CKDRDatabase* pDatabase,
                                                        CTimeSpan time, CSpotReport* pInto)
{
    if (!IsOwn(pUnit) || pImpact == nullptr || pDatabase == nullptr)
        return nullptr;
    const CVehicle* pVehicle = pDatabase->GetVehicle(pUnit->m_nVehicle);
    // A vehicle the database does not find gives target value 0, so the code is the bare CODE_KILL
    // or CODE_ENGAGEMENT.
    const int nValue = pVehicle != nullptr ? pVehicle->m_nTargetValue : 0;
    // A destroyed unit is placed at the impact's position; a suppressed one is placed on its own
    // unit reference.
    if (bDestroyed)
        return AtPosition(
            NewReport(pInto, nValue + CODE_KILL, time, pUnit->m_strName, " was destroyed by incoming artillery."),
            pImpact->m_fX, pImpact->m_fY);
    return AtOwnUnit(
        NewReport(pInto, nValue + CODE_ENGAGEMENT, time, pUnit->m_strName, " is being suppressed incoming artillery."),
        nUnit, nArray);
}

CSpotReport* CSpotReportArray::AddDetectionReport(BOOL bUnidentified, CUnit* pObserver, CUnit* pTarget,
                                                  CVehicle* pTargetVehicle, CTimeSpan time, CSpotReport* pInto)
{
    // An identified detection needs the target's vehicle for its name and code; an unidentified
    // one uses only the target's position.
    if (!IsOwn(pObserver) || pTarget == nullptr || (!bUnidentified && pTargetVehicle == nullptr))
        return nullptr;
    if (bUnidentified)
        return AtPosition(NewReport(pInto, CODE_UNIDENTIFIED, time, pObserver->m_strName,
                                    " has detected an unknown vehicle or team."),
                          pTarget->m_fX, pTarget->m_fY);
    return AtPosition(NewReport(pInto, pTargetVehicle->m_nTargetValue, time, pObserver->m_strName,
                                " has detected an enemy ", pTargetVehicle->m_strName, "."),
                      pTarget->m_fX, pTarget->m_fY);
}

CSpotReport* CSpotReportArray::AddChemicalReport(CUnit* pUnit, CVehicle* pVehicle, CTimeSpan time, CSpotReport* pInto)
{
    if (!IsOwn(pUnit) || pVehicle == nullptr)
        return nullptr;
    // Placed at the lost unit's own position, with its vehicle named in brackets.
    return AtPosition(NewReport(pInto, pVehicle->m_nTargetValue + CODE_KILL, time, pUnit->m_strName, " (",
                                pVehicle->m_strName, ") was destroyed by chemical agents."),
                      pUnit->m_fX, pUnit->m_fY);
}

void CSpotReportArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        TypedObArray<CSpotReport>::Serialize(ar);
        return;
    }
    // Loaded into a separate array and swapped in, then trimmed from the front: MAX_REPORTS + 5
    // loaded reports drop the first five.
    TypedObArray<CSpotReport> loaded;
    loaded.Serialize(ar);
    RemoveAll();
    Swap(loaded);
    if (GetSize() > MAX_REPORTS)
        RemoveAt(0, GetSize() - MAX_REPORTS);
    m_pLog->Refill();
}

int CSpotReportArray::Add(CSpotReport* pReport)
{
    int index = TypedObArray<CSpotReport>::Add(pReport);
    if (GetSize() > MAX_REPORTS)
    {
        // Dropping the oldest moves every index down one, so the decrement keeps the returned
        // index on the new report.
        RemoveAt(0);
        --index;
    }
    m_pLog->Refill();
    return index;
}

void CSpotReportArray::ToggleLog()
{
    if (!m_pLog->IsShown())
        m_pLog->Open(AfxGetMainWnd());
    else
        m_pLog->CloseLog();
}

BOOL CSpotReportArray::IsLogShown() const { return m_pLog->IsShown(); }

CString CSpotReportArray::FormatLine(const CSpotReport& report)
{
    return report.m_time.Format(LINE_TIME_FORMAT) + LINE_GAP + report.m_strText;
}

int CSpotReportArray::ShowReportWithLine(const CString& line) const
{
    // An empty line matches nothing, and 0 is returned at once.
    if (line.IsEmpty())
        return 0;
    CReportService* pReports = GetReportService();
    int nShown = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CSpotReport* pReport = GetAt(i);
        // Every report whose formatted line matches is counted, duplicates included, and each is
        // counted even when there is no report service to show it.
        if (pReport == nullptr || FormatLine(*pReport) != line)
            continue;
        if (pReports != nullptr)
            pReports->ShowSpotReportInView(pReport);
        ++nShown;
    }
    return nShown;
}
