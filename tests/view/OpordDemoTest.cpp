// The demo's operations order in the running game: the briefing shown when
// the mission opens and from View/Order, the own overlay drawn in the first
// side colour over the map, the enemy's in the second once Enemy SITTEMP
// is on. The overlays are kept with the map's static layers: a frame after
// any change of what they show has the pixels of a frame drawn in full, and
// the running clock alone does not draw them again.

#include "ViewDemoMap.h"

#include "app/KDROpord.h"
#include "orders/Order.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PageView.h"
#include "shell/DrawService.h"
#include "view/GraphicArray.h"
#include "view/StaticLayers.h"
#include "view/ViewProperties.h"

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

// A frame drawn in full: the kept layers dropped first.
QImage FullFrame(CDemoMap& map)
{
    map.View().DropStaticLayers();
    return map.Paint();
}

// The View Properties row's check box clicked for the zoom level shown,
// through View/Options.
void ToggleViewOption(CDemoMap& map, const char* pszLabel)
{
    UINT nCheck = 0;
    for (int i = 0; i < CViewPropertiesDlg::kCheckCount; ++i)
        if (CString(CViewPropertiesDlg::kChecks[i].label) == pszLabel)
            nCheck = IDC_VP_FIRST_CHECK + i;
    ASSERT_NE(nCheck, 0u) << pszLabel;
    map.m_ui.ExpectDialog(IDD_VIEW_PROPERTIES, IDOK,
                          [nCheck](CDialog& dialog) { dialog.GetDlgControl<CButton>(nCheck)->Click(); });
    map.Command(ID_VIEW_OPTIONS);
    ASSERT_TRUE(map.ScriptDone()) << pszLabel;
}

// The first drawing of a kind in a side's overlay of the open order.
CGraphic* FirstOfKind(CDemoMap& map, int nLayer, int nType)
{
    CKDROpord* pOpord = map.Doc().GetOpord();
    CGraphicArray* pArray = pOpord == nullptr ? nullptr : nLayer == 0 ? pOpord->m_pGraphics0 : pOpord->m_pGraphics1;
    for (int i = 0; pArray != nullptr && i < pArray->GetSize(); ++i)
        if (pArray->GetAt(i) != nullptr && pArray->GetAt(i)->GetType() == nType)
            return pArray->GetAt(i);
    return nullptr;
}

// The picture point in the middle of the window.
CPoint PictureCentre(CDemoMap& map)
{
    CRect rc;
    map.View().GetClientRect(&rc);
    int px = 0, py = 0;
    map.View().ClientToPicture(rc.Width() / 2, rc.Height() / 2, &px, &py);
    CMapPicture* pPicture = map.Doc().GetGameMap()->GetMapPicture();
    return CPoint(px + pPicture->GetScrollX(), py + pPicture->GetScrollY());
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

// Each change of what the overlays show, through the game's own roads (the
// editing operations of the drawings for an edit: no command of the running
// game changes one), shows the frame drawn in full, which differs from the
// frame before: kept overlays left on screen would fail.
TEST(OpordDemo, KeptGraphicsAreDrawnAgainAfterEveryChangeOfWhatTheyShow)
{
    CDemoMap map("kdr-opord-kept-");
    START_DEMO(map, true);
    map.CentreOn(2840.0f, 1800.0f);
    ASSERT_TRUE(map.View().m_bManeuverGraphics);
    auto centreOn = [&](int nLayer, int nType)
    {
        CGraphic* pGraphic = FirstOfKind(map, nLayer, nType);
        ASSERT_NE(pGraphic, nullptr) << "a drawing of kind " << nType << " in overlay " << nLayer;
        const CPoint centre = PictureCentre(map);
        pGraphic->CenterOn(centre.x, centre.y);
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"Enemy SITTEMP on", [&] { ToggleViewOption(map, "Enemy SITTEMP"); }},
        {"Maneuver Graphics off", [&] { ToggleViewOption(map, "Maneuver Graphics"); }},
        {"Maneuver Graphics on", [&] { ToggleViewOption(map, "Maneuver Graphics"); }},
        {"an own line centred", [&] { centreOn(0, GRAPHIC_STROKES); }},
        {"an own line moved",
         [&]
         {
             CGraphic* pGraphic = FirstOfKind(map, 0, GRAPHIC_STROKES);
             pGraphic->m_nRefX = 0;
             pGraphic->m_nRefY = 0;
             pGraphic->MoveTo(9, -7);
         }},
        {"an own line's pen", [&] { FirstOfKind(map, 0, GRAPHIC_STROKES)->SetPenWidth(4); }},
        {"an enemy label centred", [&] { centreOn(1, GRAPHIC_TEXT); }},
        {"an enemy label's text",
         [&] { dynamic_cast<CText*>(FirstOfKind(map, 1, GRAPHIC_TEXT))->m_strText += " (est.)"; }},
        {"a zoom", [&] { map.Command(ID_VIEW_ZOOM_IN); }},
        {"a scroll", [&] { map.CentreOn(2800.0f, 1760.0f); }},
        {"the mission opened again", [&] { ASSERT_TRUE(map.OpenMission()); }},
        {"the enemy's side played", [&] { ASSERT_TRUE(map.OpenMissionAsEnemySide()); }},
    };
    for (const auto& c : changes)
    {
        map.m_ui.ClearScript();
        map.CentreOn(2840.0f, 1800.0f);
        const QImage before = map.Paint();
        ASSERT_EQ(map.Paint(), before) << c.what << ": the kept layers copied";
        c.change();
        CViewShell::Spin();
        const QImage shown = map.Paint();
        const QImage full = FullFrame(map);
        EXPECT_NE(shown, before) << c.what << " changes nothing on screen";
        ASSERT_EQ(shown, full) << "after " << c.what;
    }
    EXPECT_TRUE(IsSideSwapShown());
}

// With both overlays shown and nothing changed by the player, the running
// clock paints its frames over the kept layers without drawing them again.
// Seen twice: the kept layers are not drawn, and the pen of the own axis,
// given another colour behind the game's back, shows in no frame until
// the overlays are drawn in full.
TEST(OpordDemo, TheRunningClockCopiesTheKeptGraphics)
{
    CDemoMap map("kdr-opord-clock-");
    START_DEMO(map, true);
    map.CentreOn(2840.0f, 1800.0f);
    ToggleViewOption(map, "Enemy SITTEMP");
    ASSERT_TRUE(map.View().m_bEnemySitTemp && map.View().m_bManeuverGraphics);
    const CStaticLayers& layers = map.View().GetStaticLayers();
    map.Paint();
    const int nDrawn = layers.GetDrawnCount();
    // The axis's lines are the only drawings of the first colour set with
    // a pen three wide.
    constexpr COLORREF kMarker = RGB(255, 0, 255);
    CPen* pAxisPen = map.Doc().GetGameMap()->GetPen(3, 0);
    pAxisPen->DeleteObject();
    pAxisPen->CreatePen(PS_SOLID, 3, kMarker);
    ASSERT_EQ(CountColour(map, kMarker), 0);

    int nFrames = 0;
    int nDrawnWhileRunning = 0;
    int nMarkedWhileRunning = 0;
    std::vector<std::function<void()>> steps = CDemoMap::Seconds(4);
    for (size_t i = 0; i < steps.size(); i += 10)
        steps[i] = [&]
        {
            map.View().RedrawMap(FALSE);
            map.View().UpdateWindow();
            ++nFrames;
            nDrawnWhileRunning = layers.GetDrawnCount() - nDrawn;
            const QImage* pImage = map.View().GetBackImage();
            for (int y = 0; pImage != nullptr && y < pImage->height(); ++y)
                for (int x = 0; x < pImage->width(); ++x)
                    nMarkedWhileRunning += (pImage->pixel(x, y) & 0xFFFFFF) == 0xFF00FF ? 1 : 0;
        };
    map.RunClock(steps);
    EXPECT_EQ(nFrames, 20);
    EXPECT_EQ(nDrawnWhileRunning, 0) << "the kept layers and overlays drawn again while the clock ran";
    EXPECT_EQ(nMarkedWhileRunning, 0) << "the own axis stroked again while the clock ran";
    EXPECT_EQ(layers.GetDrawnCount(), nDrawn);
    const QImage copied = map.Paint();
    EXPECT_GT(CountColour(map, RGB(160, 60, 93)), 50);

    map.View().DropStaticLayers();
    EXPECT_GT(CountColour(map, kMarker), 50) << "the axis drawn in full takes the pen";
    pAxisPen->DeleteObject();
    pAxisPen->CreatePen(PS_SOLID, 3, CKDRGameMap::GetSideColor(0));
    EXPECT_EQ(copied, FullFrame(map));
}
