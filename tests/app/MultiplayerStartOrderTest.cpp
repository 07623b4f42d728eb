// The operations order on a team-mate's copy when a start is asked: the
// order he read as his mission opened, and closed, stays closed over the
// "KDR Start" question; an order still open closes for the start, as the
// asker's own Time/Start closes his.

#include "app/KDRDoc.h"
#include "app/KDROpord.h"
#include "support/TeamGameCopy.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MultiplayerStartOrder, TheStartQuestionNeverOpensTheOrderWindow)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    std::vector<SSent> sent;
    CTeamGameCopy carol("start-order-mate", false, sent);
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
    // Ann asks to start; Carol refuses, so her clock stays where it is.
    carol.AnswerStart(false);
    EXPECT_FALSE(doc.IsOrderWindowOpen()) << "the question opened the order again";

    // Read again and left open, it closes for the start.
    doc.OnViewOrder();
    ASSERT_TRUE(doc.IsOrderWindowOpen());
    carol.AnswerStart(false);
    EXPECT_FALSE(doc.IsOrderWindowOpen());
    EXPECT_FALSE(carol.App().IsClockRunning());
}
