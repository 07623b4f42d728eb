#pragma once
// CKDRApp: the one application object of the process. It starts the
// program, owns the services that live for the whole run (the display, the
// game clock, the sound manager, the spot-report log, the multiplayer
// session, the strings of "link.txt", the start and data directories), runs
// its own message loop whose idle step scrolls the map while the mouse
// rests at a window edge, and offers the small services every subsystem
// calls: the deployment-phase test, the clock, the lent back-surface device
// context, spot-report posting and forwarders to the document and view.
// It offers them to the simulation as the shell services (shell/), and
// installs itself as every one of them while it lives.
//
// The application never reaches into a mission's collections: it asks the
// active document. Everything here runs on the user-interface thread.

#include "app/AppAIPlacement.h"
#include "app/GameClock.h"
#include "net/SessionHost.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"
#include "platform/ui/App.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"
#include "shell/ServiceSet.h"
#include "shell/SoundService.h"
#include "units/SpotReporter.h"

#include <functional>

class CDC;
class CDisplay;
class CFireMission;
class CFireMissionArray;
class CFireMissionLogWindow;
struct SFireLogRecord;
class CFrameWnd;
class CHierarchyDlg;
class CKDRDatabase;
class CKDRDoc;
class CKDRGameMap;
class CKDRHoles;
class CKDRObstacles;
class CKDRView;
class CMultiplayerSession;
class CPieceArray;
class CSoundManager;
class CSpotReport;
class CSpotReportArray;
class CUnit;
class CVehicle;
class CView;
class CWeapon;

// Number of the current display settings carried by the view properties.
constexpr int APP_DISPLAY_SETTING_COUNT = 15;
// The current fire order among them: every fire mission ordered on the map
// takes these, and the Fire Order window edits them (the label is the
// display label).
constexpr int APP_FIRE_MUNITION = 5;  // one munition type bit
constexpr int APP_FIRE_TOT = 6;       // time on target, calendar seconds
constexpr int APP_FIRE_VOLLEYS = 7;
constexpr int APP_FIRE_SHEAF = 8;     // 0 Converged, 1 Linear, 2 Open
constexpr int APP_FIRE_ATTITUDE = 9;  // mils
constexpr int APP_FIRE_LENGTH = 10;   // metres
constexpr int APP_FIRE_OPTION = 11;   // 0, 1, 2 or 4
constexpr int APP_FIRE_METHOD = 12;   // 0 When Ready, 1 AMC, 2 TOT, 4 Immediate

class CKDRApp : public CWinApp,
                public CPlayService,
                public CSessionHost,
                public CSpotReporter,
                public CDrawService,
                public CSoundService
{
public:
    CKDRApp();
    ~CKDRApp() override;

    // ---- Start-up and message loop ----
    BOOL InitInstance() override;
    int Run() override;
    // The idle step: edge auto-scroll of the map (from where the last mouse
    // event left the cursor; nothing before the first) and, while the clock
    // is stopped in a multiplayer game, the session's arrived messages,
    // wherever the cursor rests. Answers whether more idle time is wanted.
    BOOL IdleStep();
    // Reads "link.txt" from the start directory into the eleven link strings.
    void ReadLinkFile();
    // Warns once when the main window's screen shows more than 24 bits per pixel.
    void CheckColorDepth();
    void WarnColorDepth(int nBitsPerPixel);

    // ---- Clock services (CPlayService) ----
    BOOL IsDeploymentPhase() const override;
    BOOL IsStartOfPlayWindow() const override { return m_bWithdrawArenaPost; }
    int GetStartOfPlayPass() const override { return m_bWithdrawArenaPost ? m_nWithdrawPasses : -1; }
    BOOL IsClockRunning() const override;
    DWORD StartClock() override;
    void StopClock() override;
    // The clock's step for one consumer; while the clock is stopped the span
    // is 0 and so are the game milliseconds and the whole seconds, and the
    // consumer's carry and stamp stay as they were.
    void AdvanceClock(CTimeSpan& tsElapsed, int& nGameMs, int& nRemainder, DWORD& dwStamp,
                      int& nWholeSeconds) override;
    CGameClock* GetGameClock() const override { return m_pGameClock; }

    // ---- Back-surface device context (CDrawService) ----
    // Lends a device context on the display's back surface; one still lent
    // is released first.
    CDC* GetSurfaceDC() override;
    // FALSE when none was lent.
    BOOL ReleaseSurfaceDC() override;
    CDisplay* GetDisplay() const override { return m_pDisplay; }
    BOOL IsDisplayReady() const override { return m_bDisplayReady; }
    CPieceArray* GetSymbolCatalogue() const override { return m_pSymbolCatalogue; }
    BOOL ArePiecesShown() const override { return m_bPiecesShown; }
    void SetPiecesShown(BOOL bShown) override { m_bPiecesShown = bShown; }
    BOOL IsSideSwapDisplay() const override { return m_bSideSwapDisplay; }
    void SetSideSwapDisplay(BOOL bSwapped) override { m_bSideSwapDisplay = bSwapped; }
    CWnd* GetMapViewWnd() const override;
    void HoldAutoScroll(int nDelta) override { m_nAutoScrollHold += nDelta; }

    // ---- Sides and session (CPlayService) ----
    BOOL IsPlayingEnemySide() const override;
    BOOL IsSessionStarted() const;
    // A network game: the multiplayer flag is set and the session exists.
    BOOL IsNetworkGame() const override { return m_bMultiplayer && m_pSession != nullptr; }
    BOOL IsMultiplayer() const override { return m_bMultiplayer; }
    CMultiplayerSession* GetSession() const override { return m_pSession; }
    BOOL IsMultiplayerWon() const override { return m_bMultiplayerWon; }
    CString GetDataDir() const override { return m_strDataDir; }
    CString GetSavegameDir() const override { return m_strSavegameDir; }

    // ---- Sounds (CSoundService), served by the sound manager ----
    BOOL IsSoundDefined(int nKind, const CString& strName) const override;
    void PlayWeaponSound(const CString& strName) override;
    void PlayVehicleSound(const CString& strName) override;
    void PlayArtillerySound(const CString& strName) override;
    BOOL LoadSoundList(const CString& strName, CString& strFileName) override;

    // ---- Spot reports (CReportService; the posting rule is CSpotReporter's) ----
    // View/Spot Reports/Last Spot Report and a double click in the log:
    // the map moves to the report's unit or position.
    void ShowSpotReportInView(const CSpotReport* pReport) override;
    // View/Spot Reports/Spot Report Log (R): shows or closes the log when
    // the view allows the command, and keeps the state in the view's
    // properties of the zoom level.
    void OnSpotReportLog();
    // Whether the spot report log is shown.
    BOOL IsSpotReportWindowOpen() const;
    // A modeless tool window closed (the spot report log passes 16): the
    // view records that it is no longer shown.
    void OnToolWindowClosed(int nKind) override;
    // A report window over the main window, which owns itself.
    void ShowReport(const CString& strReport) override;
    // The results page, modally.
    void ShowMissionResults(const CString& strSavegameDir, const CString& strDataDir) override;
    // The fire-mission log's window (CFireMissionLogDlg).
    CFireMissionLogWindow* NewFireMissionLogWindow() override;
    // A double click in the fire-mission log: the map view shows the
    // queued mission (CKDRView::ShowFireMission); a round already fired
    // does nothing.
    void SelectUnitInView(const SFireLogRecord& record, int nSide);

    // ---- AI-order directions ----
    // One of the three directions (whole mils) in radians, folded towards
    // (-pi, pi]; -99.0 for any other index.
    double GetDirectionRadians(int nIndex) const;
    int GetDirectionMils(int nSide) const override { return nSide >= 0 && nSide <= 2 ? m_anDirection[nSide] : 0; }
    void SetDirectionMils(int nIndex, int nMils);

    // ---- Forwarders ----
    BOOL ShowMessageBoxDlg(const CString& strTitle, const CString& strText, int nX, int nY) override;
    BOOL ShowMissionList(CString& strScenario);
    BOOL ChooseSavedGame(CString& strName, int nMode);
    CKDRGameMap* GetGameMap() const;
    CKDRDatabase* GetDatabase() const override;
    // The active document's rounds in flight and splash effects.
    CFireMissionArray* GetRoundsInFlight() const override;
    // From the fire-order settings and the display label.
    SFireOrder GetFireOrder() const override;
    // The hierarchy tree window's requests (KDRAppTree.cpp).
    void SetTreeDrag(CHierarchyDlg* pDialog) override;
    void ChangeTreeLabelEdits(int nDelta) override;
    int IssueOrderFromTree(CTaskOrgArray* pList, CHierarchyPlatoon* pElement, BOOL bDouble,
                           DWORD& dwToggle) override;
    int ToggleOrderFromTree(DWORD dwToggle, CTaskOrgArray* pList, BOOL bDouble) override;
    void GetTreeDropContext(CKDRGameMap*& pMap, CKDRObstacles*& pObstacles, CKDRHoles*& pHoles) const override;
    // The map view's selection goes when it is the named group's path.
    void ClearViewSelectionByName(const CString& strName) override;
    void OnElementRenamed(const CString& strOld, const CString& strNew) override;
    // A destroyed battery is no longer the fire mission's firing unit: the
    // planning waits for another; the fire-mission log is refilled.
    void CheckCarriedUnits() override;
    void OnUnitRemoved(int nKind, int nArray, int nUnit) override;
    int LeaveSplashEffect(int nMunition, CFireMission* pRound) override;
    CKDRObstacles* GetObstacleArray() const;
    CKDRHoles* GetHoleArray() const;
    void RedrawView() override;
    void OnUpdateAppAbout(CCmdUI* pCmdUI);
    // Help/About: the About box, modally.
    void OnAppAbout();
    void StoreViewSettings();
    void RefreshViewForAIOrder();

    // ---- Mission commands and the game loop's message service ----
    // Menus work inside the running game loop, so every command that
    // replaces or closes the mission is refused (and disabled) while the
    // clock runs: the mission would go under the loop's pass.
    // The framework's New (no menu item; Restart Mission and Quit Mission
    // run it): offers to save a modified game, then an empty document.
    void OnFileNew();
    void OnUpdateFileNew(CCmdUI* pCmdUI);
    // File/Open...: the mission selection on the data directory, then the
    // chosen scenario (after "Save Game?" for a modified game); on success
    // m_bDocumentOpened is set and the document takes the mission's title.
    void OnFileOpen();
    void OnUpdateFileOpen(CCmdUI* pCmdUI);
    // A file dropped on the main window: opened as File/Open opens the
    // mission chosen, or refused with the clock's message while the clock
    // runs (the game loop serves window messages between its steps).
    void OpenDroppedFile(const CString& strFile);
    // While the clock runs: "You must turn off the clock..." over the
    // window, and TRUE (the command that would close the mission stops).
    BOOL RefuseWhileClockRuns(CWnd* pOver);
    // File/Open Saved Game...: the load dialog, then the chosen saved game.
    // Enabled while the clock is stopped and its window open; in a
    // multiplayer game of two players only in the deployment phase, with
    // units and the map's pictures.
    void OnFileOpenSavedGame();
    void OnUpdateFileOpenSavedGame(CCmdUI* pCmdUI);
    // File/Quit Mission: refused while the clock runs; offers to save and
    // the results, closes the mission and shows the start menu again.
    void OnQuitMission();
    void OnUpdateQuitMission(CCmdUI* pCmdUI);
    // View/Auto Scroll and View/Sound: switches, checked while on.
    void OnViewAutoScroll();
    void OnUpdateViewAutoScroll(CCmdUI* pCmdUI);
    void OnViewSound();
    void OnUpdateViewSound(CCmdUI* pCmdUI);
    // Multiplayer/Chat Log: shows or hides the session's chat window;
    // enabled in a multiplayer game, checked while the window is shown.
    void OnChatLog();
    void OnUpdateChatLog(CCmdUI* pCmdUI);
    // Multiplayer / Pass Units names the session's team-mates, one item
    // each with the ids of the Pass Units commands; FALSE when the session
    // cannot list its players (the menu is left as it was).
    BOOL RefreshPassUnitsMenu();
    // Multiplayer/Surrender...: asks, then asks the own side's players and
    // waits, serving messages, until the session has their answer or the
    // opponent or the link is lost; an agreed surrender is told to the
    // other players and recorded as a loss, and the mission ends.
    void OnSurrender();
    void OnUpdateSurrender(CCmdUI* pCmdUI);
    // The scenario through the framework's open; on success
    // m_bDocumentOpened is set and the document takes the mission's title.
    BOOL OpenScenarioFile(const CString& strFile);
    // After a mission opened: whether the own units are drawn as pictures
    // (most of them have a loaded map piece), and the overview map.
    void RefreshPiecesShown();
    // The start menu again; Exit closes the main window.
    void ReturnToStartMenu();
    // The link went while the clock stood (in deployment, or stopped): the
    // mission ends as one whose link went during a pass does, with its
    // results, and the start menu follows. Once per mission.
    void EndMissionOfLostLink();
    // A received surrender or result ended the game while the clock stood:
    // its results, then the start menu.
    void EndMissionOfOutcome();
    // A network game ended by an end test, here or at another copy: the
    // session is served, the "Please Wait..." box up once it has to wait,
    // until every other copy's result for this game is in (or its player
    // has left, or the link is gone, or the program is closing), so that
    // a result that crossed this copy's own on the link is read before the
    // page is written and the mission left. Both roads to the results of
    // such an end (the loop's end, and a result that came while the clock
    // stood) pass here.
    void AwaitOtherResults();

    // ---- Ends of a mission left to the program's loop ----
    // A message, the loss of the link, or a command of the player that
    // ends or replaces the mission or the session (Quit Mission, Restart
    // Mission, File/Open, Open Saved Game, a recent file, a dropped file,
    // closing the main window) may come while a dispatch pass of the
    // session, a wait for the other players, the start menu, a modal loop
    // or a game pass is on the stack. The start menu that follows the end
    // may delete the session and open another mission, which would pull
    // both from under them; so the end is noted, every wait ends at once
    // on seeing it (its box closed), and it is taken as soon as none of
    // them is there any more: the loop's next idle step, or its next turn.
    enum EMissionEnd
    {
        MISSION_END_NONE,
        MISSION_END_OUTCOME,    // EndMissionOfOutcome
        MISSION_END_LOST_LINK,  // EndMissionOfLostLink
        MISSION_END_QUIT,       // OnQuitMission
        MISSION_END_COMMAND     // the command noted by DeferWhileNested
    };
    void ScheduleMissionEnd(int nKind);
    BOOL IsMissionEndScheduled() const { return m_nMissionEnd != MISSION_END_NONE; }
    // The session's waits end when this holds (CSessionHost).
    BOOL IsGameGoing() const override { return IsMissionEndScheduled(); }
    // Whether nothing the end would pull away is on the stack: no game loop
    // or start wait, no surrender wait, no start menu, no dispatch pass,
    // no modal loop, no wait for the other copies' results.
    BOOL MayEndMissionNow() const;
    // Takes the noted end when it may; otherwise leaves it noted.
    void EndScheduledMission();
    // A command that ends or replaces the mission or the session, asked
    // while something MayEndMissionNow names is on the stack: it is noted
    // for the loop (unless an end is noted already, which it would only
    // repeat) and TRUE is answered, the caller doing nothing more. FALSE:
    // the caller carries it out at once.
    BOOL DeferWhileNested(std::function<void()> command);
    // The start menu is shown: an end or a command noted for the mission
    // it replaces is dropped, the menu being the answer to it.
    void DropScheduledMissionEnd();
    // Counts the start menus on the stack (the start menu's own roads
    // run their dialogs and waits inside it). Nothing noted while a menu
    // was up outlives it: the menu was the answer, and the mission it
    // leaves for is a new one.
    class CStartMenuScope
    {
    public:
        explicit CStartMenuScope(CKDRApp& app) : m_app(app) { ++m_app.m_nStartMenuDepth; }
        ~CStartMenuScope()
        {
            --m_app.m_nStartMenuDepth;
            m_app.DropScheduledMissionEnd();
        }
        CStartMenuScope(const CStartMenuScope&) = delete;
        CStartMenuScope& operator=(const CStartMenuScope&) = delete;

    private:
        CKDRApp& m_app;
    };
    // A mission ends: the windows that belong to it go with it (the
    // session's chat log and its wait box; the document's message box
    // goes with the document's contents).
    void CloseMissionWindows();
    // A recent file of the File menu: refused while the clock runs, noted
    // inside a wait, else opened as File/Open opens its choice (and taken
    // off the list when it cannot be opened).
    void OnOpenRecentFile(UINT nId);
    // The map view takes the keyboard, so its keys work without a click.
    void FocusMapView();
    // Time/Compression: 1/1, 2/1, 4/1 and 8/1, not in a multiplayer game.
    void OnTimeCompression(UINT nId);
    void OnUpdateTimeCompression(CCmdUI* pCmdUI);
    // ---- The multiplayer session's hooks (CSessionHost, KDRAppNetwork.cpp) ----
    // Records the end of a multiplayer game in the player record ("*.rec")
    // and, for a game posted on the arena, posts the totals there.
    void PostArenaResults(BOOL bWon) override;
    void ShowMissionOverMessage(BOOL bWon) override;
    void SendHeldUnitsUpdate() override;
    void AmendGameResult(BOOL bWon) override;
    // Once: stops the clock and says that every opponent has left.
    void OnOpponentsExited() override;
    // Says who left; the game goes on.
    void OnPlayerLeft(const CString& strName) override;
    void HandOverOwnUnits(int nPlayer) override;
    void TakeOverFrom(const CString& strName, BOOL bCaptain, BOOL bLastTeamMate) override;
    void HandOnCommand(const CString& strName, BOOL bCaptain, const CString& strHeir) override;
    void OnSurrenderAccepted() override;
    void StopClockAt(LONG nSecond) override;
    void StartClockFromNetwork() override;
    void StopClockFromNetwork(const CString& strText, LONG nSecond) override;
    void UpdateOrderOnStart() override;
    void GetUnitsRecord(std::vector<BYTE>& record) override;
    void SendUnitsUpdate() override;
    void CaptureUnitsUpdate(const BYTE* pData, int nLength, const CString& strFrom) override;
    void ApplyReceivedState(DWORD dwType, const BYTE* pData, int nLength) override;
    void ReceiveHolders(const BYTE* pData, int nLength, const CString& strHolder) override;
    void ReceiveArrivalRenames(const BYTE* pData, int nLength) override;
    void ReceiveStateRecord(const BYTE* pData, int nLength) override;
    void ReceiveObstacles(const BYTE* pData, int nLength) override;
    void ReceiveHoles(const BYTE* pData, int nLength) override;
    void ReceiveUnitDestroyed(const BYTE* pData, int nLength) override;
    void ReceiveShotsFired(const BYTE* pData, int nLength) override;
    void ReceiveBreach(const BYTE* pData, int nLength) override;
    void ReceiveFireMission(const BYTE* pData, int nLength) override;
    // Writes the network saved game: the session's game file in the
    // saved-game directory, the saved game and the network part with the
    // session's connection-broken and enemy-side flags; the document is
    // then no longer modified. FALSE (with "The current directory is not
    // valid" when the directory is gone) when nothing was written.
    BOOL WriteNetworkSavedGame() override;
    CString MakeSavedGameName(const CString& strName) const override;
    // File/Save Game... in a network game: the game saved under the name
    // chosen (relative, with its extension), then the other players asked
    // to save it under the same name.
    BOOL SaveNetworkGame(const CString& strFileName);
    void PlayNotifySound() override;
    // The mission name of a scenario file for the game-creation dialog, or
    // the file name when it cannot be read.
    CString GetScenarioMissionName(const CString& strFile) const override;
    BOOL m_bOpponentsExited = FALSE;
    // An EMissionEnd noted for the loop; Quit Mission clears it, whichever
    // road ends the mission first.
    int m_nMissionEnd = MISSION_END_NONE;
    // The command noted with MISSION_END_COMMAND.
    std::function<void()> m_deferredCommand;
    // Multiplayer/Surrender... waits for its team's answer.
    BOOL m_bSurrenderWaiting = FALSE;
    // AwaitOtherResults is on the stack.
    BOOL m_bAwaitingResults = FALSE;
    int m_nStartMenuDepth = 0;
    // Serves one waiting message; when none waits, runs the idle handler
    // until it wants no more, then the idle step. Long steps of the game
    // loop call it so that menus, dialogs and Time/Stop keep working.
    // FALSE when the idle step reports that the session's link failed.
    BOOL ServeWaitingMessage() override;

    CFrameWnd* GetMainFrame() const;
    CKDRView* GetActiveView() const;
    CKDRDoc* GetActiveDocument() const;

    // ---- Owned services ----
    CSoundManager* m_pSoundManager;
    CDisplay* m_pDisplay;
    CGameClock* m_pGameClock;
    CPieceArray* m_pSymbolCatalogue;
    CMultiplayerSession* m_pSession;

    // A copy of the current zoom level's view-properties entry.
    int m_anDisplaySettings[APP_DISPLAY_SETTING_COUNT];
    CString m_strDisplayLabel;

    BOOL m_bWithdrawArenaPost;
    int m_nWithdrawPasses;
    BOOL m_bMultiplayer;
    BOOL m_bPlayEnemySide;
    BOOL m_bEnemySideChosen;
    BOOL m_bEnemySideInSession;
    BOOL m_bMultiplayerWon;
    // The place in the player record of the line the last game's end
    // wrote, which a crossing end may put right; kNoGameLine when none was.
    static constexpr int kNoGameLine = -1;
    int m_nGameLine = kNoGameLine;
    BOOL m_bPiecesShown;
    // Set by the units while they load when the player plays the opposing
    // side: the friendly and enemy echelon frames and wreck markers change
    // places.
    BOOL m_bSideSwapDisplay = FALSE;
    // The attitude (mils) and time to fire last confirmed in the Obstacle
    // dialog for one obstacle.
    int m_nObstacleAttitude;
    CTimeSpan m_tsObstacleTimeToFire;

    // The values of "link.txt".
    CString m_strAboutIconLink;
    CString m_strAboutTextLink;
    CString m_strArenaPostResultsLink;
    CString m_strArenaChatPostLink;
    CString m_strArenaTalkPostLink;
    CString m_strArenaPostGameLink;
    CString m_strArenaDeletePostLink;
    CString m_strArenaGetListLink;
    CString m_strArenaDeleteTalkLink;
    CString m_strArenaCommandersListLink;
    CString m_strVersionMessage;

    BOOL m_bDocumentOpened;
    // Set when a mission is left without the "Save Game?" question; the
    // document clears it when it skips the question.
    BOOL m_bSkipSavePrompt = FALSE;
    CString m_strSavegameDir;
    BOOL m_bAutoScroll;
    CString m_strDataDir;
    // While non-zero the idle step does not scroll; open modeless tool windows raise it.
    int m_nAutoScrollHold;
    BOOL m_bSurfaceDCLent;
    CDC* m_pSurfaceDC;
    BOOL m_bDisplayReady;

    // Scroll state of the last idle step.
    int m_nHScrollMin, m_nHScrollMax;
    int m_nVScrollMin, m_nVScrollMax;
    CPoint m_ptScroll;
    CPoint m_ptCursor;
    CRect m_rcFrameClient;
    // When ServeWaitingMessage last ran the idle work (command states, edge
    // scroll), on the game's millisecond counter.
    BOOL m_bIdleRefreshed = FALSE;
    DWORD m_dwIdleRefreshTick = 0;
    int m_nHScrollDecision;  // SB_LINELEFT, SB_LINERIGHT or -99
    int m_nVScrollDecision;  // SB_LINEUP, SB_LINEDOWN or -99

    // Tree-drag state, set by the hierarchy tree window.
    CHierarchyDlg* m_pHierarchyDlg;
    BOOL m_bTreeDragging;
    int m_nTreeLabelEdits = 0;  // label edits in progress in the tree: no auto-scroll

    // AI-order editing state: the directions, and the placement of an
    // order's data items on the map (the AI-order edit service).
    int m_anDirection[3];  // mils, one per side 0, 1, 2
    CAppAIPlacement m_aiPlacement;
    BOOL TrackAIOrderMouse(int nPhase, float fX, float fY, BOOL bPlatoons, BOOL bCompanies)
    {
        return m_aiPlacement.TrackAIOrderMouse(nPhase, fX, fY, bPlatoons, bCompanies);
    }
    BOOL CanPickUnitForAIOrder() const { return m_aiPlacement.CanPickUnitForAIOrder(); }
    BOOL CanPickPointForAIOrder() const { return m_aiPlacement.CanPickPointForAIOrder(); }
    BOOL IsAIOrderPlacing() const { return m_aiPlacement.m_bAIEditing; }

protected:
    // Start-up steps that later parts of the program fill in.
    virtual BOOL BuildPieceCatalogue();
    virtual void ShowSplash();
    // 0 when the player chose Exit.
    virtual int RunStartMenu();

    // Maps the File, View, Time/Compression and Multiplayer commands of the
    // application (the constructor calls it).
    void RegisterMissionCommands();
    // Maps View/Spot Reports/Last Spot Report and Spot Report Log.
    void RegisterSpotReportCommands();

private:
    CView* WaitForActiveView();
    // The idle step's edge auto-scroll, from where the last mouse event left
    // the cursor.
    void AutoScrollStep();
    // The application is every shell service while it lives; the ones it
    // replaced come back when it goes.
    void InstallServices();
    void RemoveServices();

    CServiceSet m_previousServices;
    CAIEditService* m_pPreviousAIEdit = nullptr;
};

// The application object, or null when none exists.
CKDRApp* GetKDRApp();
