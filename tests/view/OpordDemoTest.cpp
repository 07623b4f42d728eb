// The demo's operations order in the running game: the briefing shown when
// the mission opens and from View/Order, the own overlay drawn in the first
// side colour over the map, the enemy's in the second once Enemy SITTEMP
// is on.

#include "ViewDemoMap.h"

#include "app/KDROpord.h"
#include "orders/Order.h"
#include "platform/ui/PageView.h"

#include <QImage>

#include <string>

namespace
{
// Counts the pixels of one colour in what the view shows.
int CountColour(CDemoMap& map, COLORREF colour)
{
    map.View().RedrawMap(FALSE);
    map.View().UpdateWindow();
    CViewShell::Spin();
    const QImage* pImage = map.View().GetBackImage();
    if (pImage == nullptr)
        return -1;
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int nCount = 0;
    for (int y = 0; y < pImage->height(); ++y)
        for (int x = 0; x < pImage->width(); ++x)
            nCount += (pImage->pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF) ? 1 : 0;
    return nCount;
}
}  // namespace

TEST(OpordDemo, TheBriefingOpensWithTheMissionAndFromViewOrder)
{
    CDemoMap map("kdr-opord-brief-");
    START_DEMO(map, true);
    CKDROpord* pOpord = map.Doc().GetOpord();
    ASSERT_NE(pOpord, nullptr);
    ASSERT_TRUE(pOpord->m_bOrder);
    COrder* pOrder = pOpord->m_pOrder;
    EXPECT_EQ(pOrder->m_strMissionName, "Crossing at Kedravin");
    ASSERT_TRUE(pOrder->IsWindowOpen()) << "shown as the mission opens";
    COperationsOrderDlg* pDialog = pOrder->GetDialog();
    EXPECT_EQ(pDialog->GetDlgItem(IDC_ORDER_MISSION)->GetWindowText(), "Crossing at Kedravin");
    const std::string text = pDialog->GetBrowser()->GetPlainText().GetString();
    EXPECT_NE(text.find("OPORD 1: Crossing at Kedravin"), std::string::npos) << text;
    EXPECT_EQ(map.Update(ID_VIEW_ORDER).m_nCheck, 1);
    const int nHold = map.App().m_nAutoScrollHold;

    map.Command(ID_VIEW_ORDER);
    EXPECT_FALSE(pOrder->IsWindowOpen());
    EXPECT_EQ(map.App().m_nAutoScrollHold, nHold - 1);
    EXPECT_EQ(QApplication::focusWidget(), map.View().GetWidget()) << "the map has the keyboard again";
    map.Command(ID_VIEW_ORDER);
    EXPECT_TRUE(pOrder->IsWindowOpen());
    EXPECT_EQ(map.App().m_nAutoScrollHold, nHold);
    pDialog->PressButton(IDC_ORDER_CLOSE);
    EXPECT_FALSE(pOrder->IsWindowOpen());
    EXPECT_EQ(map.App().m_nAutoScrollHold, nHold - 1);
}

TEST(OpordDemo, OwnGraphicsDrawInBlueAndTheEnemysInRedWithEnemySitTemp)
{
    CDemoMap map("kdr-opord-overlay-");
    START_DEMO(map, true);
    // The crossing: the axis's head and the enemy on the saddle.
    map.CentreOn(2840.0f, 1800.0f);
    ASSERT_TRUE(map.View().m_bManeuverGraphics);
    ASSERT_FALSE(map.View().m_bEnemySitTemp);
    EXPECT_GT(CountColour(map, RGB(17, 114, 181)), 50);
    EXPECT_EQ(CountColour(map, RGB(160, 60, 93)), 0);

    map.View().m_bEnemySitTemp = TRUE;
    EXPECT_GT(CountColour(map, RGB(160, 60, 93)), 50);
}
