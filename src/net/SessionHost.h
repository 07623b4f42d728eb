#pragma once
// What the multiplayer session asks of the program around it when a game
// message arrives or the game ends: the clock, the mission's records, the
// end-of-game messages, the player record's folder and a save. The
// application implements it; the session never reaches for the
// application, the document or the view itself. Every operation is called
// on the user-interface thread, from inside the session's dispatch pass:
// none may run the start menu or another mission there, nor delete the
// session, so what ends or begins a run of the game is left to the
// program's loop, after the pass has returned.
//
// Records are handed over as received (data and length) and may be of any
// content: each hook checks its record before use.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <vector>

class CSessionHost
{
public:
    virtual ~CSessionHost() = default;

    // ---- Folders ----
    virtual CString GetSavegameDir() const = 0;
    virtual CString GetDataDir() const = 0;
    // The mission name of a scenario file of the data folder, or the file
    // name when it cannot be read.
    virtual CString GetScenarioMissionName(const CString& strFile) const = 0;

    // ---- The clock ----
    virtual BOOL IsClockRunning() const = 0;
    // The clock of the open mission has never run (or no mission is open):
    // units can still be passed to a team-mate.
    virtual BOOL IsDeploymentPhase() const = 0;
    // The start is agreed: the view's Time/Start, which runs the game loop,
    // as soon as the pass has returned.
    virtual void StartClockFromNetwork() = 0;
    // Another player stopped the clock: stop it, leave it at the stopper's
    // game second (CMultiplayerSession::kUnknownSecond: an older program
    // did not say it) and show the text.
    virtual void StopClockFromNetwork(const CString& strText, LONG nSecond) = 0;
    // A start request arrived: the operations order's window, when open,
    // closes for the start; it is never opened over the question.
    virtual void UpdateOrderOnStart() = 0;

    // ---- Records ----
    // This player's units record, as a start request or answer carries it.
    virtual void GetUnitsRecord(std::vector<BYTE>& record) = 0;
    // Asks the document to send the units record (type 10).
    virtual void SendUnitsUpdate() = 0;
    // The units record of a start request or answer, or of type 10, and
    // the player who sent it (empty when the session layer did not name
    // him): on his side's copies the units it names are his.
    virtual void CaptureUnitsUpdate(const BYTE* pData, int nLength, const CString& strFrom) = 0;
    // Types 11, 21 and 22: units, obstacles or dug positions passed over;
    // type 23: who rides in which of the sender's carriers.
    virtual void ApplyReceivedState(DWORD dwType, const BYTE* pData, int nLength) = 0;
    // Type 27: a team-mate's hand-over told to the side before its blocks
    // (CNetUpdateHolders), and who holds what it names from now on: its
    // receiver, or his heir when he has gone.
    virtual void ReceiveHolders(const BYTE* pData, int nLength, const CString& strHolder) = 0;
    // Type 29: the names the sender gave what a hand-over brought him
    // (CNetUpdateRenames), which names him as its receiver.
    virtual void ReceiveArrivalRenames(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveStateRecord(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveObstacles(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveHoles(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveUnitDestroyed(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveShotsFired(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveBreach(const BYTE* pData, int nLength) = 0;
    virtual void ReceiveFireMission(const BYTE* pData, int nLength) = 0;

    // ---- The end of the game ----
    virtual void ShowMissionOverMessage(BOOL bWon) = 0;
    virtual void PostArenaResults(BOOL bWon) = 0;
    // This copy's own units record goes now, what its pace still held
    // included: another copy's results page reads them as they end.
    virtual void SendHeldUnitsUpdate() = 0;
    // The end this copy's box and record said was overturned by another
    // copy's that crossed it: the box says the kept end, and the record's
    // line of this game is put right.
    virtual void AmendGameResult(BOOL bWon) = 0;
    // The game has ended by a message received: a running clock stops, and
    // the results and the start menu follow once the pass has returned.
    virtual void OnSurrenderAccepted() = 0;
    // A surrender ended the game at that game second: the clock stops and
    // reads it on every copy, as after a stop. Called before the end box
    // and OnSurrenderAccepted, and only when the teller said the second (an
    // older program does not).
    virtual void StopClockAt(LONG nSecond) = 0;
    // The last player of the other side has left: the clock stops and the
    // player is told that all opponents have gone.
    virtual void OnOpponentsExited() = 0;
    // A player left who was not the last of the other side (a team-mate,
    // or one of several opponents): the player is told who, and the game
    // goes on.
    virtual void OnPlayerLeft(const CString& strName) = 0;
    // This player leaves: every unit he commands goes to the team-mate of
    // that index in the session's team-mate list, so that no unit stays in
    // the game without a copy that moves it and rolls its kills.
    virtual void HandOverOwnUnits(int nPlayer) = 0;
    // A player of this side has gone and this player is his heir: every
    // unit this copy holds as commanded by him (bCaptain: he captained the
    // side, and those no record named are his too) becomes this player's,
    // told as a hand-over from him, and so does every obstacle and dug
    // position held as his (with bLastTeamMate, no other team-mate plays
    // on: every one held as a team-mate's).
    virtual void TakeOverFrom(const CString& strName, BOOL bCaptain, BOOL bLastTeamMate) = 0;
    // A player of this side has gone and another is his heir: the units,
    // obstacles and dug positions this copy holds as his are held as the
    // heir's.
    virtual void HandOnCommand(const CString& strName, BOOL bCaptain, const CString& strHeir) = 0;
    // The player asked for something that ends or replaces the game (or a
    // message ended it) while the session waited: every wait of the session
    // ends at once, its box closed, and leaves the rest to the program's
    // loop.
    virtual BOOL IsGameGoing() const { return FALSE; }
    // Writes the network saved game under the session's game file name,
    // in the saved-games folder; FALSE when nothing was written.
    virtual BOOL WriteNetworkSavedGame() = 0;
    // The file name, relative to the saved-games folder, under which the
    // game played saves a game of that bare name (its side's folder and
    // extension added).
    virtual CString MakeSavedGameName(const CString& strName) const = 0;

    virtual void PlayNotifySound() = 0;
};
