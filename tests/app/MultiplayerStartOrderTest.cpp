// The operations order on a team-mate's copy when a start is asked: the
// order he read as his mission opened, and closed, stays closed over the
// "KDR Start" question; an order still open closes for the start, as the
// asker's own Time/Start closes his.

#include "app/KDRDoc.h"
#include "app/KDROpord.h"
#include "net/MultiplayerSession.h"
#include "units/with_shell/TeamGameCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CTeamMateCopy : public CTeamGameCopy
{
public:
    explicit CTeamMateCopy(std::vector<SSent>& sent) : CTeamGameCopy("start-order-mate", false, sent) {}
    CScriptedUi& Ui() { return *m_ui; }

    // Ann asks to start, as her copy's request arrives; Carol refuses, so
    // her clock stays where it is.
    void AskedToStartAndRefuses()
    {
        static const std::string kAnn("Ann", 4);
        Ui().ExpectMessage("KDR Start", "Ann requested to start the game.\nDo you concur?", IDNO);
        CMultiplayerSession& session = *App().m_pSession;
        session.DispatchMessage(MSG_START_GO_FOLLOWS, reinterpret_cast<const BYTE*>(kAnn.data()),
                                static_cast<int>(kAnn.size()));
        session.DispatchMessage(MSG_START_REQUEST, reinterpret_cast<const BYTE*>(kAnn.data()),
                                static_cast<int>(kAnn.size()));
    }
};
}  // namespace

TEST(MultiplayerStartOrder, TheStartQuestionNeverOpensTheOrderWindow)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    CTeamMateCopy carol(sent);
    ASSERT_TRUE(carol.IsOpen());
    CKDRDoc& doc = carol.Doc();
    const CKDROpord* pOpord = doc.GetOpord();
    ASSERT_TRUE(pOpord != nullptr && pOpord->m_bOrder && pOpord->m_pOrder != nullptr)
        << "the demo has its operations order";
    carol.JoinPlayers();

    // Carol closed the order she read.
    if (doc.IsOrderWindowOpen())
        doc.OnViewOrder();
    ASSERT_FALSE(doc.IsOrderWindowOpen());
    carol.AskedToStartAndRefuses();
    EXPECT_FALSE(doc.IsOrderWindowOpen()) << "the question opened the order again";

    // Read again and left open, it closes for the start.
    doc.OnViewOrder();
    ASSERT_TRUE(doc.IsOrderWindowOpen());
    carol.AskedToStartAndRefuses();
    EXPECT_FALSE(doc.IsOrderWindowOpen());
    EXPECT_FALSE(carol.App().IsClockRunning());
}
