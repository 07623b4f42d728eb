/*
 * A test double for the session's host interface that logs calls instead of acting on them. Each
 * action override reduces its call to a short text, often naming the argument, and appends it
 * through Note, so a test compares `calls` with the order it expects. The query overrides return
 * fields the test sets beforehand. Only the units capture keeps data aside, and saving reads the
 * game file from `m_pSession`, which the test links to its session.
 */
#pragma once
// The program around a session in the session tests: remembers what it was
// asked to do, in order, as text.

#include "net/MultiplayerSession.h"
#include "net/SessionHost.h"

#include <map>
#include <string>
#include <vector>

// The program around a session: remembers what it was asked to do.
class RecordingHost : public CSessionHost
{
public:
    CString GetSavegameDir() const override { return m_strSavegame; }
    CString GetDataDir() const override { return m_strData; }
    // The mission name is the file name itself, so a test can check which file the session asked
    // about.
    CString GetScenarioMissionName(const CString& strFile) const override { return strFile; }
    BOOL IsClockRunning() const override { return m_bClockRunning; }
    BOOL IsDeploymentPhase() const override { return m_bDeployment; }
    // The comma operator logs "start clock" first and then marks the clock as running.
    void StartClockFromNetwork() override { Note("start clock"), m_bClockRunning = TRUE; }
    // Clears the running flag and keeps `nSecond` in `m_nStopSecond`, which no log line shows.
    void StopClockFromNetwork(const CString& strText, LONG nSecond) override
    {
        m_bClockRunning = FALSE;
        m_nStopSecond = nSecond;
        Note("stop clock: " + std::string(strText.GetString()));
    }
    void UpdateOrderOnStart() override { Note("order"); }
    // Appends one 'U' byte to whatever the record already holds.
    void GetUnitsRecord(std::vector<BYTE>& record) override { record.push_back('U'); }
    void SendUnitsUpdate() override { Note("send units"); }
    void CaptureUnitsUpdate(const BYTE* pData, int nLength, const CString& strFrom) override
    {
        // The bytes are read as text: a record of 'U' gives the note "units U". A second record
        // with the same bytes replaces the earlier sender in `unitsFrom`.
        const std::string units(reinterpret_cast<const char*>(pData), static_cast<size_t>(nLength));
        Note("units " + units);
        unitsFrom[units] = strFrom.GetString();
    }
    void ApplyReceivedState(DWORD, const BYTE*, int) override { Note("hand-over"); }
    void ReceiveHolders(const BYTE*, int, const CString& strHolder) override
    {
        Note("holders: " + std::string(strHolder.GetString()));
    }
    void ReceiveArrivalRenames(const BYTE*, int) override { Note("renames"); }
    void ReceiveStateRecord(const BYTE*, int) override { Note("state"); }
    void ReceiveObstacles(const BYTE*, int) override { Note("obstacles"); }
    void ReceiveHoles(const BYTE*, int) override { Note("holes"); }
    void ReceiveUnitDestroyed(const BYTE*, int) override { Note("destroyed"); }
    void ReceiveShotsFired(const BYTE*, int) override { Note("shots"); }
    void ReceiveBreach(const BYTE*, int) override { Note("breach"); }
    void ReceiveFireMission(const BYTE*, int) override { Note("fire mission"); }
    void ShowMissionOverMessage(BOOL bWon) override { Note(bWon ? "over: won" : "over: lost"); }
    void PostArenaResults(BOOL bWon) override { Note(bWon ? "post: won" : "post: lost"); }
    void SendHeldUnitsUpdate() override { Note("send held units"); }
    void AmendGameResult(BOOL bWon) override { Note(bWon ? "amend: won" : "amend: lost"); }
    void OnSurrenderAccepted() override { Note("end mission"); }
    // For 90 the note is "clock at 90".
    void StopClockAt(LONG nSecond) override { Note("clock at " + std::to_string(nSecond)); }
    void OnOpponentsExited() override { Note("opponents exited"); }
    void OnPlayerLeft(const CString& strName) override { Note("left: " + std::string(strName.GetString())); }
    void HandOverOwnUnits(int nPlayer) override { Note("hand over to " + std::to_string(nPlayer)); }
    void TakeOverFrom(const CString& strName, BOOL, BOOL) override
    {
        Note("take over from " + std::string(strName.GetString()));
    }
    void HandOnCommand(const CString& strName, BOOL, const CString& strHeir) override
    {
        Note("hand on " + std::string(strName.GetString()) + " to " + std::string(strHeir.GetString()));
    }
    BOOL WriteNetworkSavedGame() override
    {
        // With no session linked, the note is "save ?".
        Note("save " + std::string(m_pSession != nullptr ? m_pSession->m_strGameFile.GetString() : "?"));
        return TRUE;
    }
    // For "x" the result is `demo\x.est`.
    CString MakeSavedGameName(const CString& strName) const override { return "demo\\" + strName + ".est"; }
    void PlayNotifySound() override { Note("notify"); }

    // Every note lands here in call order, and nothing clears `calls`, so it keeps growing until
    // the test ends.
    void Note(const std::string& what) { calls.push_back(what); }
    std::vector<std::string> calls;
    // The sender each units record came from, as the session named him,
    // by the record's bytes.
    std::map<std::string, std::string> unitsFrom;
    CString m_strSavegame;
    CString m_strData;
    BOOL m_bClockRunning = FALSE;
    // The deployment phase is reported as on until a test clears this flag.
    BOOL m_bDeployment = TRUE;
    LONG m_nStopSecond = 0;
    // Not owned. It is read only when saving, and a null pointer is allowed.
    const CMultiplayerSession* m_pSession = nullptr;
};
