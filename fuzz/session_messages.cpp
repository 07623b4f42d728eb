// Message sequences through the session's dispatcher: the first byte sets
// which requests are open (waiting, captain, join, version check,
// surrender), then each message is a type index, a length byte and that
// many payload bytes. Every prompt is answered with Cancel or No; the
// program around the session does nothing.

#include "FuzzSupport.h"
#include "net/MultiplayerSession.h"
#include "net/SessionHost.h"
#include "platform/net/NetLog.h"

#include <QApplication>

#include <algorithm>

namespace
{
class QuietHost : public CSessionHost
{
public:
    CString GetSavegameDir() const override { return fuzz::Setup(); }
    CString GetDataDir() const override { return fuzz::Setup(); }
    CString GetScenarioMissionName(const CString& strFile) const override { return strFile; }
    BOOL IsClockRunning() const override { return m_bClock; }
    BOOL IsDeploymentPhase() const override { return !m_bClock; }
    void StartClockFromNetwork() override { m_bClock = TRUE; }
    void StopClockFromNetwork(const CString&, LONG) override { m_bClock = FALSE; }
    void UpdateOrderOnStart() override {}
    void GetUnitsRecord(std::vector<BYTE>&) override {}
    void SendUnitsUpdate() override {}
    void CaptureUnitsUpdate(const BYTE*, int, const CString&) override {}
    void ApplyReceivedState(DWORD, const BYTE*, int) override {}
    void ReceiveHolders(const BYTE*, int, const CString&) override {}
    void ReceiveArrivalRenames(const BYTE*, int) override {}
    void ReceiveStateRecord(const BYTE*, int) override {}
    void ReceiveObstacles(const BYTE*, int) override {}
    void ReceiveHoles(const BYTE*, int) override {}
    void ReceiveUnitDestroyed(const BYTE*, int) override {}
    void ReceiveShotsFired(const BYTE*, int) override {}
    void ReceiveBreach(const BYTE*, int) override {}
    void ReceiveFireMission(const BYTE*, int) override {}
    void ShowMissionOverMessage(BOOL) override {}
    void PostArenaResults(BOOL) override {}
    void SendHeldUnitsUpdate() override {}
    void AmendGameResult(BOOL) override {}
    void OnSurrenderAccepted() override {}
    void StopClockAt(LONG) override { m_bClock = FALSE; }
    void OnOpponentsExited() override {}
    void OnPlayerLeft(const CString&) override {}
    void HandOverOwnUnits(int) override {}
    void TakeOverFrom(const CString&, BOOL, BOOL) override {}
    void HandOnCommand(const CString&, BOOL, const CString&) override {}
    BOOL WriteNetworkSavedGame() override { return FALSE; }
    CString MakeSavedGameName(const CString& strName) const override { return strName + ".asg"; }
    void PlayNotifySound() override {}
    BOOL m_bClock = FALSE;
};

const DWORD kTypes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,    10,   11,   12,    13,    14,    15,    16,    17,
                        18, 19, 20, 21, 22, 23, 32, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000,
                        0x8000, 99, 24, 25};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    // A chat line opens the chat log's window, as in the game: the
    // program's application must stand. It stays to the end, as the
    // fonts its windows loaded do.
    static int argc = 1;
    static char name[] = "session_messages";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = new QApplication(argc, argv);
    (void)app;
    static const bool quiet = [] {
        SetNetLogSink([](const CString&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    QuietHost host;
    CMultiplayerSession session(&host);
    const uint8_t flags = data[0];
    session.m_bWaiting = flags & 1;
    session.m_bTeamCaptain = (flags >> 1) & 1;
    session.m_bJoinPending = (flags >> 2) & 1;
    session.m_bVersionCheck = (flags >> 3) & 1;
    session.m_bSurrenderWait = (flags >> 4) & 1;
    session.m_bEnemySide = (flags >> 5) & 1;
    host.m_bClock = (flags >> 6) & 1;
    session.m_astrWaiting.Add("bob");
    size_t at = 1;
    while (at + 2 <= size)
    {
        const DWORD type = kTypes[data[at] % (sizeof kTypes / sizeof kTypes[0])];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        session.DispatchMessage(type, data + at + 2, static_cast<int>(length));
        at += 2 + length;
    }
    return 0;
}
