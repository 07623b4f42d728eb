/*
 * Serves the shell's services without a window or sound. The constructor installs this one object
 * in all four service slots and keeps the services it replaced; the destructor releases any
 * context still lent, puts those services back and deletes the symbol catalogue. Messages,
 * reports, results and splash effects are recorded for tests to read, sound and view calls do
 * nothing, and device contexts are lent only once a display has been handed in.
 */
#include "shell/HeadlessShell.h"

#include "database/PieceArray.h"
#include "platform/ui/App.h"
#include "platform/ui/Display.h"

CHeadlessShell::CHeadlessShell() : m_previousServices(InstallServiceSet({this, this, this, this})) {}

CHeadlessShell::~CHeadlessShell()
{
    ReleaseSurfaceDC();
    RestoreServiceSet({this, this, this, this}, m_previousServices);
    delete m_pSymbolCatalogue;
}

void CHeadlessShell::AdvanceClock(CTimeSpan& tsElapsed, int& nGameMs, int& nRemainder, DWORD& dwStamp,
                                  int& nWholeSeconds)
{
    m_clock.AdvanceIfRunning(tsElapsed, nGameMs, nRemainder, dwStamp, nWholeSeconds);
}

// Always answers TRUE; while the clock runs the pump goes through PumpWaitingMessageBetweenSteps,
// otherwise through PumpWaitingMessage, and with no application object nothing is pumped.
BOOL CHeadlessShell::ServeWaitingMessage()
{
    // As the application's own: the window system is asked at most once a
    // millisecond while the clock runs.
    if (CWinApp* pApp = AfxGetApp())
        IsClockRunning() ? pApp->PumpWaitingMessageBetweenSteps() : pApp->PumpWaitingMessage();
    return TRUE;
}

void CHeadlessShell::ShowSpotReportInView(const CSpotReport*) {}

void CHeadlessShell::OnToolWindowClosed(int) {}

// Title and text are kept as one entry joined by a newline; the two int arguments are ignored and
// every box counts as answered.
BOOL CHeadlessShell::ShowMessageBoxDlg(const CString& strTitle, const CString& strText, int, int)
{
    m_shownMessages.push_back(strTitle + "\n" + strText);
    return TRUE;
}

void CHeadlessShell::ShowReport(const CString& strReport) { m_shownReports.push_back(strReport); }

void CHeadlessShell::ShowMissionResults(const CString&, const CString&) { ++m_nResultsShown; }

// Each call asks the display afresh and overwrites the remembered context; without a display
// nothing is lent and null comes back.
CDC* CHeadlessShell::GetSurfaceDC()
{
    if (m_pDisplay == nullptr)
        return nullptr;
    m_pSurfaceDC = m_pDisplay->GetSurfaceDC();
    return m_pSurfaceDC;
}

// Answers FALSE when nothing was lent or the display is gone, so the destructor's call is harmless
// when no context is out.
BOOL CHeadlessShell::ReleaseSurfaceDC()
{
    if (m_pSurfaceDC == nullptr || m_pDisplay == nullptr)
        return FALSE;
    m_pDisplay->ReleaseSurfaceDC();
    m_pSurfaceDC = nullptr;
    return TRUE;
}

BOOL CHeadlessShell::IsSoundDefined(int, const CString&) const { return FALSE; }

void CHeadlessShell::PlayWeaponSound(const CString&) {}

void CHeadlessShell::PlayVehicleSound(const CString&) {}

void CHeadlessShell::PlayArtillerySound(const CString&) {}

// Records the munition in order and answers 0; the fire mission is not looked at.
int CHeadlessShell::LeaveSplashEffect(int nMunition, CFireMission*)
{
    m_splashEffects.push_back(nMunition);
    return 0;
}

// The name itself is handed back as the file name, and the lookup always succeeds.
BOOL CHeadlessShell::LoadSoundList(const CString& strName, CString& strFileName)
{
    strFileName = strName;
    return TRUE;
}
