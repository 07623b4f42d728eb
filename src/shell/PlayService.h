#pragma once
// What the simulation asks of the shell about the game being played: the
// game clock and its phase, the player's choices (the side played, a
// network game and its session), the mission's database and directories,
// and the message service that long steps call to keep the program
// answering.
//
// The application object (CKDRApp) installs itself as the play service
// while it lives; tests, tools and benchmarks install a CHeadlessShell
// (shell/HeadlessShell.h). With none installed the simulation runs as it
// would before a mission starts: the clock stopped, no network game, no
// database, no rounds in flight, no message served. Only the user-interface thread calls it.

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

class CFireMission;
class CFireMissionArray;
class CGameTime;
class CHierarchyDlg;
class CHierarchyPlatoon;
class CKDRGameMap;
class CKDRHoles;
class CKDRObstacles;
class CTaskOrgArray;
class CKDRDatabase;
class CMultiplayerSession;

// The player's current fire order, which every fire mission ordered on the
// map takes (the Fire Order window edits it).
struct SFireOrder
{
    int nMunition = 0x1;  // one munition type bit; HE at first
    LONG nTOT = 0;        // time on target, calendar seconds (method 2)
    int nVolleys = 1;
    int nSheaf = 0;     // 0 Converged, 1 Linear, 2 Open
    int nAttitude = 0;  // mils
    int nLength = 1000; // metres
    int nOption = 0;
    int nMethod = 0;  // 0 When Ready, 1 AMC, 2 TOT, 4 Immediate
    CString strLabel;
};

class CPlayService
{
public:
    virtual ~CPlayService() = default;

    // ---- The clock and its phase ----
    // Null only before the shell made its clock.
    virtual CGameTime* GetGameClock() const = 0;
    // The clock stopped and no game second has passed yet.
    virtual BOOL IsDeploymentPhase() const = 0;
    virtual BOOL IsClockRunning() const = 0;
    virtual DWORD StartClock() = 0;
    virtual void StopClock() = 0;
    // The clock's step for one consumer (CGameTime::Advance); while the
    // clock is stopped the span, the game milliseconds and the whole
    // seconds are 0 and the consumer's carry and stamp stay as they were.
    virtual void AdvanceClock(CTimeSpan& tsElapsed, int& nGameMs, int& nRemainder, DWORD& dwStamp,
                              int& nWholeSeconds) = 0;
    // The start-of-play window: the first two passes after the deployment
    // phase ended, counted 0 and 1 (-1 before the first of them). Orders
    // that finish there are kept, as in the deployment phase, and AI
    // orders work their data out again on pass 1.
    virtual BOOL IsStartOfPlayWindow() const { return FALSE; }
    virtual int GetStartOfPlayPass() const { return -1; }

    // ---- The player's choices ----
    // Multiplayer was chosen at the start menu (the session may not exist yet).
    virtual BOOL IsMultiplayer() const = 0;
    // The session of a multiplayer game; null in single play.
    virtual CMultiplayerSession* GetSession() const = 0;
    // A network game: multiplayer was chosen and the session exists.
    virtual BOOL IsNetworkGame() const = 0;
    virtual BOOL IsPlayingEnemySide() const = 0;
    // The player won the multiplayer game (what the peers agreed on).
    virtual BOOL IsMultiplayerWon() const = 0;

    // ---- The mission ----
    // The open mission's equipment database; null when none is open.
    virtual CKDRDatabase* GetDatabase() const = 0;
    virtual CString GetDataDir() const = 0;
    virtual CString GetSavegameDir() const = 0;
    // The open mission's rounds in flight, where a gun's shot goes; null
    // when none is open.
    virtual CFireMissionArray* GetRoundsInFlight() const = 0;
    // What a round's splash leaves on the open mission for one of its
    // munition bits (MUNITION_SMOKE, MUNITION_ILLUM, MUNITION_FASCAM,
    // MUNITION_CHEMICAL): a smoke cloud, a flare, a minefield, a chemical
    // area. Nonzero when something was added.
    virtual int LeaveSplashEffect(int nMunition, CFireMission* pRound) = 0;
    // The current fire order; a service that keeps none answers the first
    // order of a new game.
    virtual SFireOrder GetFireOrder() const { return SFireOrder(); }

    // ---- The hierarchy tree window ----
    // A drag in the tree starts (the window) or ends (null).
    virtual void SetTreeDrag(CHierarchyDlg*) {}
    // A label edit in the tree starts (+1) or ends (-1).
    virtual void ChangeTreeLabelEdits(int) {}
    // The units of a clicked tree item take the map's pending order and
    // become its selection (a double click also centres the map on the
    // element); nonzero when they did, and then the list is taken over,
    // with the order's toggle code in dwToggle (0: none).
    virtual int IssueOrderFromTree(CTaskOrgArray*, CHierarchyPlatoon*, BOOL, DWORD& dwToggle)
    {
        dwToggle = 0;
        return 0;
    }
    // After a click or double click whose units took the map's order: the
    // order's toggle code (0: none) goes to those units with no target
    // point; nonzero when a unit changed.
    virtual int ToggleOrderFromTree(DWORD /*dwToggle*/, CTaskOrgArray* /*pList*/, BOOL /*bDouble*/) { return 0; }
    // The mission's components a drop in the tree works with.
    virtual void GetTreeDropContext(CKDRGameMap*& pMap, CKDRObstacles*& pObstacles, CKDRHoles*& pHoles) const
    {
        pMap = nullptr;
        pObstacles = nullptr;
        pHoles = nullptr;
    }
    // ---- The map view ----
    // A conditional start of the named platoon or company fired: the view
    // drops its selection when it is that group's.
    virtual void ClearViewSelectionByName(const CString& /*strName*/) {}
    // An element, platoon or company this copy called strOld is called
    // strNew now (the player renamed it, or it came back or arrived under
    // another name): every name of it the shell keeps (the information
    // window, the map's path and menus) follows.
    virtual void OnElementRenamed(const CString& /*strOld*/, const CString& /*strNew*/) {}
    // A unit with an indirect-fire capability was destroyed: the units the
    // view holds for an order in progress (the battery a fire mission is
    // being planned for) are checked, and the fire-mission log is shown
    // again.
    virtual void CheckCarriedUnits() = 0;
    // A unit of that kind and array left it (deleted, or handed over to or
    // from a team-mate): every address of a unit the shell keeps follows
    // the renumbering (the number-key groups, the information windows, the
    // map's path, chosen units, selections and menus); a holder of that
    // unit lets go of it: a group drops it, its window closes, a path shown
    // or edited for it is dropped.
    virtual void OnUnitRemoved(int /*nKind*/, int /*nArray*/, int /*nUnit*/) {}
    // ---- The sides' directions ----
    // The direction setting of a side (0, 1 or 2) in mils, 6400 to the
    // circle, measured from north toward east; a service that keeps none
    // answers 0.
    virtual int GetDirectionMils(int /*nSide*/) const { return 0; }

    // ---- Staying responsive ----
    // Serves one waiting message from the event queue (or the idle work,
    // which while the clock runs comes at most once per screen refresh);
    // it asks the window system nothing. FALSE when the session's link
    // failed.
    virtual BOOL ServeWaitingMessage() = 0;
};

// The installed service's direction for a side in radians, folded into
// [0, 2 pi); kUnsetFloat without a service or for a side other than 0, 1, 2.
double GetSideDirectionRadians(int nSide);

// The installed service; null when none is.
CPlayService* GetPlayService();
// Installs a service (null: none) and answers the one it replaces.
CPlayService* SetPlayService(CPlayService* pService);
