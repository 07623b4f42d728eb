// The spot reports on the demo opened in the application, through its real
// map view: View/Spot Reports/Last Spot Report and a double click on a line
// of the log move the map to the report's place; and a mission closed by
// Restart Mission leaves nothing behind that would hold back, or fill, the
// log of the mission opened in its place.
#include "app/GameClock.h"
#include "app/KDRApp.h"
#include "app/KDRCommandIds.h"
#include "app/KDRDoc.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/KDRDatabase.h"
#include "database/Vehicle.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListBox.h"
#include "units/KDRUnits.h"
#include "units/SpotReport.h"
#include "units/SpotReportArray.h"
#include "units/SpotReportLogDlg.h"
#include "units/Unit.h"
#include "view/KDRView.h"

#include "support/OpenDemo.h"

#include <gtest/gtest.h>

namespace
{
bool Enabled(CKDRApp& app, UINT nId)
{
    CCmdUI ui(nId);
    ui.DoUpdate(app.GetMainFrame(), TRUE);
    return ui.m_bEnabled;
}

CPoint MapScroll(CKDRDoc& doc)
{
    const CMapPicture* pPicture = doc.GetGameMap()->GetMapPicture();
    return CPoint(pPicture->GetScrollX(), pPicture->GetScrollY());
}

// The view's scroll with the map centred on a point in metres, as a jump
// to a report leaves it.
CPoint ScrollCentredOn(CKDRView& view, CKDRDoc& doc, float fX, float fY)
{
    int nPX = 0, nPY = 0;
    doc.GetGameMap()->GetElevationMap()->MapToPixel(fX, fY, &nPX, &nPY);
    view.CenterOnMapPoint(nPX, nPY);
    return MapScroll(doc);
}

// A report of the highest priority made at the present game time.
void PostKillReport(CKDRApp& app)
{
    auto* pReport = new CSpotReport;
    pReport->m_strText = "Tank 11 has destroyed an enemy tank.";
    pReport->m_nCode = CSpotReportArray::CODE_KILL + 100;
    pReport->m_time = app.GetGameClock()->m_tsElapsed;
    app.PostSpotReport(pReport);
}
}  // namespace

TEST(SpotReportView, LastSpotReportAndADoubleClickOnTheLogMoveTheMapToTheReport)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("spot-report-view");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc& doc = *app.GetActiveDocument();
    CKDRView& view = *app.GetActiveView();
    CKDRUnits& units = *doc.GetUnits();
    CUnit* pObserver = units.GetUnit(0, 0, UNIT_KIND_OWN);
    CUnit* pTarget = units.GetUnit(0, 0, UNIT_KIND_OPPOSING);
    ASSERT_NE(pObserver, nullptr);
    ASSERT_NE(pTarget, nullptr);
    CVehicle* pVehicle = doc.GetDatabase()->GetVehicle(pTarget->m_nVehicle);
    ASSERT_NE(pVehicle, nullptr);
    EXPECT_FALSE(Enabled(app, ID_VIEW_LAST_SPOT_REPORT)) << "no report yet";

    // Where the map stands centred on the enemy (a report keeps whole
    // metres), and a corner far from it.
    const CPoint onTarget = ScrollCentredOn(view, doc, static_cast<float>(static_cast<int>(pTarget->m_fX + 0.5f)),
                                            static_cast<float>(static_cast<int>(pTarget->m_fY + 0.5f)));
    const CPoint away = ScrollCentredOn(view, doc, 0.0f, 0.0f);
    ASSERT_NE(onTarget, away);

    // The observer sees the enemy: the report names the enemy's place.
    app.ReportDetection(FALSE, pObserver, pTarget, pVehicle);
    app.ShowPendingSpotReport();
    ASSERT_EQ(app.m_pSpotReports->GetSize(), 1);
    EXPECT_EQ(app.m_pSpotReports->GetAt(0)->m_strText,
              pObserver->m_strName + " has detected an enemy " + pVehicle->m_strName + ".");
    ASSERT_TRUE(Enabled(app, ID_VIEW_LAST_SPOT_REPORT));
    app.GetMainFrame()->ExecuteCommand(ID_VIEW_LAST_SPOT_REPORT);
    EXPECT_EQ(MapScroll(doc), onTarget);

    // From the log: the line double clicked takes the map there too.
    ScrollCentredOn(view, doc, 0.0f, 0.0f);
    ASSERT_EQ(MapScroll(doc), away);
    app.OnSpotReportLog();
    CSpotReportLogDlg* pLog = app.m_pSpotReports->GetLogWindow();
    ASSERT_TRUE(pLog->IsShown());
    ASSERT_EQ(pLog->GetList().GetCount(), 1);
    pLog->GetList().DoubleClickItem(0);
    EXPECT_EQ(MapScroll(doc), onTarget);
    app.OnSpotReportLog();
}

TEST(SpotReportView, ARestartedMissionReportsItsFirstDetectionAndGetsNoReportOfTheOldOne)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    COpenDemo demo("spot-report-restart");
    ASSERT_TRUE(demo.Open());
    CKDRApp& app = demo.App();
    CKDRDoc& doc = *app.GetActiveDocument();

    // Each case ends the old mission with a kill report two minutes in:
    // filed into the log, or still waiting for the loop's next pass.
    for (const bool bFiled : {true, false})
    {
        SCOPED_TRACE(bFiled ? "filed" : "pending");
        app.GetGameClock()->m_tsElapsed = CTimeSpan(120);
        PostKillReport(app);
        if (bFiled)
            app.ShowPendingSpotReport();
        doc.SetModifiedFlag(TRUE);
        demo.Ui().ExpectMessage("Save Game?", "Do you wish to save your game before exiting?", IDNO);
        app.GetMainFrame()->ExecuteCommand(ID_FILE_RESTART_MISSION);
        ASSERT_TRUE(app.IsDeploymentPhase());
        EXPECT_EQ(app.m_pShownSpotReport, nullptr);
        EXPECT_EQ(app.m_pSpotReports->GetSize(), 0);
        EXPECT_FALSE(Enabled(app, ID_VIEW_LAST_SPOT_REPORT));

        // The old report is not filed into the new mission's log.
        app.ShowPendingSpotReport();
        EXPECT_EQ(app.m_pSpotReports->GetSize(), 0);

        // The new mission's first detection, of a lower priority than the
        // kill and earlier in game time, is reported and logged.
        CKDRUnits& units = *doc.GetUnits();
        CUnit* pObserver = units.GetUnit(0, 0, UNIT_KIND_OWN);
        CUnit* pTarget = units.GetUnit(0, 0, UNIT_KIND_OPPOSING);
        ASSERT_NE(pTarget, nullptr);
        CVehicle* pVehicle = doc.GetDatabase()->GetVehicle(pTarget->m_nVehicle);
        ASSERT_NE(pVehicle, nullptr);
        ASSERT_TRUE(app.WillAcceptSpotReport(pVehicle->m_nTargetValue));
        app.ReportDetection(FALSE, pObserver, pTarget, pVehicle);
        app.ShowPendingSpotReport();
        ASSERT_EQ(app.m_pSpotReports->GetSize(), 1);
        EXPECT_EQ(app.m_pSpotReports->GetAt(0)->m_strText,
                  pObserver->m_strName + " has detected an enemy " + pVehicle->m_strName + ".");
    }
}
