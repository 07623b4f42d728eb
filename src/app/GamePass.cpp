#include "app/GamePass.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "mission/Mission.h"
#include "net/MultiplayerSession.h"
#include "platform/core/VectorState.h"
#include "platform/ui/UiService.h"
#include "units/KDRUnits.h"

namespace
{
// The arena post is withdrawn on the first two passes after the deployment
// phase; the pass count starts at -1.
constexpr int WITHDRAW_PASSES = 2;
}  // namespace

CGamePass::CGamePass(CKDRDoc& doc, CKDRApp& app, CGamePassObserver* pObserver)
    : m_doc(doc), m_play(app), m_reports(app), m_pApp(&app), m_pObserver(pObserver)
{
}

CGamePass::CGamePass(CKDRDoc& doc, CPlayService& play, CReportService& reports, CGamePassObserver* pObserver)
    : m_doc(doc), m_play(play), m_reports(reports), m_pApp(dynamic_cast<CKDRApp*>(&play)), m_pObserver(pObserver)
{
}

BOOL CGamePass::Run(DWORD& dwLoopTick, int& nLoopRemainder, int& nEndTestCountdown, BOOL& bMissionOver)
{
    CTimeSpan tsElapsed;
    m_nGameMs = 0;
    m_nWholeSeconds = 0;
    m_play.AdvanceClock(tsElapsed, m_nGameMs, nLoopRemainder, dwLoopTick, m_nWholeSeconds);

    CMultiplayerSession* pSession = m_play.IsMultiplayer() ? m_play.GetSession() : nullptr;
    if (pSession != nullptr)
        pSession->ClearRequestFlags();
    WithdrawArenaPost();

    m_doc.UpdateLightCondition();
    int nUnit = kUnset;
    int nArray = kUnset;
    int nKind = kUnset;
    if (m_pObserver != nullptr)
        m_pObserver->GetSelectedUnit(nUnit, nArray, nKind);
    // The windows' turn, and the view's between the steps, may leave the
    // upper halves of the vector registers in use: cleared before each
    // stretch of arithmetic.
    ClearUpperVectorState();
    const int nChanged = m_doc.StepSimulation(nUnit, nArray, nKind);
    if (m_pObserver != nullptr)
        m_pObserver->OnSimulationStepped(nChanged);

    // The session is served during the movement: a copy told there that
    // the game has ended sees, detects and fires no more in this pass. Its
    // counts stay those its box said, which the copy that found the end
    // holds as well.
    if (!HasGameEndedHere(pSession))
    {
        CUnitRefArray* pContacts1 = nullptr;
        CUnitRefArray* pContacts2 = nullptr;
        m_doc.UpdateContacts(pContacts1, pContacts2);
        if (m_pObserver != nullptr)
            m_pObserver->OnContactsUpdated(pContacts1, pContacts2);

        ClearUpperVectorState();
        m_doc.DetectAll();
    }
    if (!HasGameEndedHere(pSession))
    {
        m_doc.DirectFire();
        if (m_pObserver != nullptr)
            m_pObserver->OnDirectFireDone();
    }
    if (!HasGameEndedHere(pSession))
    {
        ClearUpperVectorState();
        m_doc.ProcessIndirectFire();
    }
    m_reports.ShowPendingSpotReport();

    if (nEndTestCountdown != 0)
        nEndTestCountdown = nEndTestCountdown > m_nWholeSeconds ? nEndTestCountdown - m_nWholeSeconds : 0;

    // While the end test is suspended (single play only) the pass goes
    // straight to the redraw.
    if (nEndTestCountdown != 0)
        return TRUE;
    if (!TestMissionEnd(tsElapsed, nEndTestCountdown, bMissionOver))
        return FALSE;
    if (pSession != nullptr)
    {
        if (!pSession->IsOpponentConnected())
        {
            m_play.StopClock();
            pSession->ReportLinkLost();
            bMissionOver = TRUE;
            return FALSE;
        }
        pSession->ProcessMessages();
    }
    return TRUE;
}

BOOL CGamePass::HasGameEndedHere(const CMultiplayerSession* pSession)
{
    return pSession != nullptr && pSession->HasGameEnded();
}

void CGamePass::WithdrawArenaPost()
{
    if (m_pApp == nullptr || !m_pApp->m_bWithdrawArenaPost)
        return;
    if (++m_pApp->m_nWithdrawPasses == WITHDRAW_PASSES)
    {
        m_pApp->m_bWithdrawArenaPost = FALSE;
        m_pApp->m_nWithdrawPasses = 0;
        return;
    }
    CMultiplayerSession* pSession = m_play.IsMultiplayer() ? m_play.GetSession() : nullptr;
    if (pSession != nullptr && pSession->m_bStarted && !m_pApp->m_bPlayEnemySide)
        pSession->DeleteArenaPost();
}

BOOL CGamePass::TestMissionEnd(const CTimeSpan& tsElapsed, int& nEndTestCountdown, BOOL& bMissionOver)
{
    int bWon = 0;
    if (!m_doc.TestMissionEnd(tsElapsed, bWon))
        return TRUE;

    CString strText = "The mission is over.\r\n";
    CWnd* pOwner = m_pObserver != nullptr ? m_pObserver->GetPromptOwner() : nullptr;

    if (!m_play.IsMultiplayer())
    {
        strText += CMission::MissionOverLine(bWon);
        strText += "Do you wish to continue?";
        if (GetUiService().MessageBox(pOwner, strText, "Attention", MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            nEndTestCountdown = kEndTestPauseSeconds;
        }
        else
        {
            bMissionOver = TRUE;
            m_play.StopClock();
        }
        return TRUE;
    }

    CMultiplayerSession* pSession = m_play.GetSession();
    // The opponent's end came first and was recorded: the mission is over
    // here too, and is not recorded again.
    if (pSession != nullptr && pSession->HasGameEnded())
    {
        pSession->m_bGameOver = TRUE;
        bMissionOver = TRUE;
        m_play.StopClock();
        return FALSE;
    }
    if (pSession != nullptr)
    {
        // This copy's units as its end test saw them go before the result
        // (the pace of their record may hold their last change), so the
        // copy told reads the counts that decided the end. A result that
        // crossed this one on the link, already here, is settled before
        // anything says the end.
        if (CKDRUnits* pUnits = m_doc.GetUnits())
            pUnits->SendChangedUnitsUpdate(TRUE);
        pSession->SendGameResult(bWon, static_cast<LONG>(tsElapsed.GetTotalSeconds()));
        pSession->ProcessMessages();
        bWon = pSession->m_bEndWon;
    }
    bMissionOver = TRUE;
    // The outcome kept here is the game's: the other copy is told it, the
    // record keeps it and the results page shows it.
    if (m_pApp != nullptr)
        m_pApp->m_bMultiplayerWon = bWon ? TRUE : FALSE;
    GetUiService().MessageBox(pOwner, strText + CMission::MissionOverLine(bWon), "Attention",
                              MB_OK | MB_ICONINFORMATION);
    // A result that crossed this one came while the box was up: the box
    // says the end kept.
    if (pSession != nullptr && (pSession->m_bEndWon != FALSE) != (bWon != 0))
    {
        bWon = pSession->m_bEndWon;
        if (m_pApp != nullptr)
            m_pApp->ShowMissionOverMessage(bWon);
    }
    if (m_pApp != nullptr)
        m_pApp->PostArenaResults(bWon);
    if (pSession != nullptr)
        pSession->m_bEndAnnounced = TRUE;
    m_play.StopClock();
    return FALSE;
}
