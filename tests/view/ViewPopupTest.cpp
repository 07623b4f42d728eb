// The map's context menus on the demo mission, opened by right clicks
// through the real view: which items each kind of vehicle's menu carries,
// the pick menu of several units, the vehicle and element commands with
// their ticks, sounds and selections, the other side's units and elements,
// and Pass Units; then the Actions and Edit commands that a group or a
// platoon takes through the map.
#include "ViewDemoMap.h"

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "app/FireMissionLogDlg.h"
#include "app/GameClock.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/FireMission.h"
#include "battlefield/FireMissionArray.h"
#include "battlefield/KDRGameMap.h"
#include "battlefield/MapPicture.h"
#include "database/IFAmmo.h"
#include "database/VCapIndirectFire.h"
#include "database/VCapKinds.h"
#include "hierarchy/HierarchyArray.h"
#include "hierarchy/HierarchyLevels.h"
#include "hierarchy/HierarchyPlatoon.h"
#include "hierarchy/TaskOrg.h"
#include "net/MultiplayerSession.h"
#include "orders/FormationOrder.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "orders/UnitOrderArray.h"
#include "shell/AIOrderPlacement.h"
#include "units/FireMissionLogWindow.h"
#include "units/KDRUnits.h"
#include "units/UCapIndirectFire.h"
#include "units/UCapKinds.h"
#include "units/Unit.h"
#include "view/Sound.h"
#include "view/ViewPopupIds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kOwnSide = 0;
constexpr int kEnemySide = 1;

// The items of a menu as paths ("&SOP/&Suppress"), separators left out.
std::vector<std::string> Paths(const CMenu& menu, const std::string& prefix = "")
{
    std::vector<std::string> paths;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
    {
        const CString text = menu.GetMenuString(i, MF_BYPOSITION);
        if (CMenu* pSub = menu.GetSubMenu(static_cast<int>(i)))
        {
            for (const std::string& path : Paths(*pSub, prefix + text.GetString() + "/"))
                paths.push_back(path);
        }
        else if (menu.GetMenuItemID(static_cast<int>(i)) != 0)
            paths.push_back(prefix + text.GetString());
    }
    return paths;
}

// The items of one submenu by its text ("" for the menu itself).
std::vector<std::string> Under(const std::vector<std::string>& paths, const std::string& submenu)
{
    std::vector<std::string> items;
    for (const std::string& path : paths)
    {
        if (path.rfind(submenu + "/", 0) == 0 && path.find('/', submenu.size() + 1) == std::string::npos)
            items.push_back(path.substr(submenu.size() + 1));
    }
    return items;
}

// A menu as it was shown, kept for the checks after it closed.
struct ShownMenu
{
    std::vector<std::string> paths;
    std::vector<std::string> top;  // the top-level lines, separators as ""
    std::vector<UINT> ids;         // the top-level command ids
    std::function<UINT(UINT)> state;
};

class CPopupMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    void ShowLevels(BOOL bVehicles, BOOL bPlatoons)
    {
        CKDRView& view = View();
        if (view.m_bShowVehicles != bVehicles)
            Command(ID_VIEW_ECHELON_VEHICLES);
        if (view.m_bShowPlatoons != bPlatoons)
            Command(ID_VIEW_ECHELON_PLATOONS);
        if (view.m_bShowCompanies)
            Command(ID_VIEW_ECHELON_COMPANIES);
        Redraw();
    }
    void Redraw()
    {
        View().RedrawMap(FALSE);
        CViewShell::Spin();
    }
    void CentreOn(float fX, float fY)
    {
        CDemoMap::CentreOn(fX, fY);
        Redraw();
    }
    // A point of the unit's picture that is not transparent.
    QPointF OnPicture(CUnit* pUnit)
    {
        const QPointF centre = ClientOf(pUnit->m_fX, pUnit->m_fY);
        const int x = static_cast<int>(std::lround(centre.x()));
        const int y = static_cast<int>(std::lround(centre.y()));
        for (int r = 0; r < 12; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if ((std::abs(dx) == r || std::abs(dy) == r) && pUnit->HitTest(x + dx, y + dy))
                        return QPointF(x + dx, y + dy);
        return centre;
    }
    CPoint PictureOf(QPointF pt)
    {
        int px = 0;
        int py = 0;
        View().ClientToPicture(static_cast<int>(std::lround(pt.x())), static_cast<int>(std::lround(pt.y())), &px,
                               &py);
        CMapPicture* pPicture = Doc().GetGameMap()->GetMapPicture();
        return CPoint(px + pPicture->GetScrollX(), py + pPicture->GetScrollY());
    }
    // A client point on the element's symbol, near its leader.
    std::optional<QPointF> OnSymbol(CHierarchyPlatoon* pElement)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        if (!pElement->GetLeaderPosition(fX, fY, Doc().GetUnits()))
            return std::nullopt;
        CentreOn(fX, fY);
        const QPointF centre = ClientOf(fX, fY);
        for (int r = 0; r < 20; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                {
                    if (std::abs(dx) != r && std::abs(dy) != r)
                        continue;
                    const QPointF pt(centre.x() + dx, centre.y() + dy);
                    const CPoint picture = PictureOf(pt);
                    std::unique_ptr<CHierarchyArray> pHits(
                        Doc().GetElementsAtPoint(picture.x, picture.y, TRUE, FALSE));
                    if (pHits != nullptr && pHits->GetSize() == 1 &&
                        static_cast<CHierarchyPlatoon*>(pHits->GetChild(0))->m_strName == pElement->m_strName)
                        return pt;
                }
        return std::nullopt;
    }
    CHierarchyPlatoon* Element(const char* name) { return Doc().GetSelectedElement(CString(name)); }

    // A right click whose menu is scripted: the menu as shown is kept, the
    // chosen command (0: none) runs after it.
    ShownMenu RightClickMenu(QPointF pt, UINT nChoice)
    {
        ShownMenu shown;
        m_ui.ExpectPopupMenu(nChoice, [&shown](CMenu& menu) { Keep(menu, shown); });
        Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
        CViewShell::Spin();
        return shown;
    }
    // A right click that is to open no menu (an unscripted one fails).
    void RightClickNoMenu(QPointF pt)
    {
        Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
        CViewShell::Spin();
    }
    static void Keep(CMenu& menu, ShownMenu& shown)
    {
        shown.paths = Paths(menu);
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
        {
            shown.top.push_back(menu.GetMenuString(i, MF_BYPOSITION).GetString());
            shown.ids.push_back(menu.GetMenuItemID(static_cast<int>(i)));
        }
        // The states are read while the menu is open.
        std::map<UINT, UINT> states;
        for (UINT id = 32990; id < 33400; ++id)
        {
            const UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
            if (state != 0xFFFFFFFF)
                states[id] = state;
        }
        shown.state = [states](UINT id)
        {
            auto it = states.find(id);
            return it != states.end() ? it->second : 0xFFFFFFFF;
        };
    }
    // The unit's menu opened by the view itself, where a right click would
    // find another unit on top.
    ShownMenu DirectMenu(const char* name, UINT nChoice = 0, int nSide = kOwnSide)
    {
        ShownMenu shown;
        m_ui.ExpectPopupMenu(nChoice, [&shown](CMenu& menu) { Keep(menu, shown); });
        EXPECT_TRUE(View().ShowVehiclePopup(UnitIndex(name, nSide), 0, nSide, CPoint(100, 100))) << name;
        CViewShell::Spin();
        return shown;
    }
    ShownMenu UnitMenu(const char* name, UINT nChoice = 0, int nSide = kOwnSide)
    {
        CUnit* pUnit = Unit(name, nSide);
        EXPECT_NE(pUnit, nullptr) << name;
        CentreOn(pUnit->m_fX, pUnit->m_fY);
        return RightClickMenu(OnPicture(pUnit), nChoice);
    }

    void ForgetPick()
    {
        if (CAudioBuffer* pBuffer = PickBuffer())
        {
            pBuffer->Stop();
            m_nPicksBefore = pBuffer->PlayRequests();
        }
    }
    // Whether the pick sound was started since ForgetPick (a short click may
    // already have ended on a loaded machine); nullopt where there is no
    // sound output.
    std::optional<bool> PickHeard()
    {
        CAudioBuffer* pBuffer = PickBuffer();
        if (pBuffer == nullptr)
            return std::nullopt;
        return pBuffer->PlayRequests() != m_nPicksBefore;
    }

private:
    unsigned m_nPicksBefore = 0;
    CAudioBuffer* PickBuffer()
    {
        CSoundManager* pSound = App().m_pSoundManager;
        if (pSound == nullptr || !pSound->IsSoundOn() || pSound->GetPickBuffer() == nullptr)
            return nullptr;
        return pSound->GetPickBuffer()->GetAudioBuffer();
    }
};

bool Has(const std::vector<std::string>& items, const std::string& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}
}  // namespace

// Each kind of vehicle gets the common items and exactly its own: a tank
// no Actions submenu (its SOP one place higher), the ammunition carrier one
// Upload for its two carrier kinds, the mortar Fire Mission and Do Not
// Emplace, a carrier Mount, Dismount and Dismount On Contact.
TEST(ViewPopup, EachVehicleKindsMenuCarriesExactlyItsItems)
{
    CPopupMap map("view-popup-kinds");
    START_DEMO(map, true);
    map.ShowLevels(TRUE, FALSE);
    const std::vector<std::string> common = {"&Info...", "&Vehicle Specs...", "&Path Edit", "&LOS Fan", "Rejoin",
                                             "&Detach"};
    const std::vector<std::string> sop = {"&Suppress", "&March Speed", "&Hide On Contact", "&Bypass Obstacles",
                                          "&Engage on Contact"};
    struct Case
    {
        const char* unit;
        std::vector<std::string> actions;  // empty: no Actions submenu
        std::vector<std::string> sopExtra;
    } cases[] = {
        {"Tank 11", {}, {}},
        {"Ammunition 91", {"&Upload"}, {}},
        {"Mortar 41", {"&Fire Mission"}, {"D&o Not Emplace"}},
        {"Carrier 31", {"&Mount", "&Dismount"}, {"&Dismount On Contact"}},
    };
    for (const Case& c : cases)
    {
        const ShownMenu shown = map.UnitMenu(c.unit);
        ASSERT_TRUE(map.ScriptDone()) << c.unit;
        EXPECT_EQ(Under(shown.paths, ""), std::vector<std::string>()) << c.unit;
        for (const std::string& item : common)
            EXPECT_TRUE(Has(shown.paths, item)) << c.unit << ": " << item;
        EXPECT_EQ(Under(shown.paths, "Actions"), c.actions) << c.unit;
        std::vector<std::string> expectedSOP = sop;
        expectedSOP.insert(expectedSOP.end(), c.sopExtra.begin(), c.sopExtra.end());
        EXPECT_EQ(Under(shown.paths, "&SOP"), expectedSOP) << c.unit;
        EXPECT_EQ(Under(shown.paths, "&SOP/&Fire Control"),
                  (std::vector<std::string>{"&Max Range", "&Field of Fire", "F&C Copy", "FC &Paste", "FC &Delete"}))
            << c.unit;
        // The SOP submenu sits where Actions would be when there is none.
        const size_t nSOP = c.actions.empty() ? 7 : 8;
        ASSERT_GT(shown.top.size(), nSOP) << c.unit;
        EXPECT_EQ(shown.top[nSOP], "&SOP") << c.unit;
        EXPECT_EQ(map.View().m_nPopupUnit, map.UnitIndex(c.unit)) << c.unit;
    }
}

// The order items: each gives its order to the menu's unit at once and
// leaves its mode on, ticks what the unit holds, clicks where the player
// expects it, and steps back while a drag is in progress; the interaction
// items arm their mode with the unit.
TEST(ViewPopup, VehicleOrderItemsActTickAndClick)
{
    CPopupMap map("view-popup-orders");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(TRUE, FALSE);
    CUnit* pTank = map.Unit("Tank 11");
    ASSERT_NE(pTank, nullptr);

    map.UnitMenu("Tank 11", ID_UNIT_HOLD_FIRE);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_TRUE(pTank->m_bHoldFire);
    EXPECT_EQ(view.GetInteractionMode(), CKDRView::kModeHoldFire);
    // A right click with an order pending only ends it: Escape first.
    map.Click(Qt::Key_Escape);
    EXPECT_TRUE(pTank->m_bHoldFire);
    const ShownMenu again = map.UnitMenu("Tank 11");
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(again.state(ID_UNIT_HOLD_FIRE) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(again.state(ID_UNIT_SPRINT) & MF_CHECKED, 0u);

    // The click sound: Stop, Sprint, Hold Fire and Hide On Contact click;
    // Defilade, Bypass Obstacles and Engage on Contact do not.
    const struct
    {
        UINT nId;
        bool bSound;
        BOOL (*holds)(const CUnit&);
    } orders[] = {
        // Defilade first: it needs the tank halted, which Stop undoes.
        {ID_UNIT_DEFILADE, false, [](const CUnit& u) { return u.m_bDefilade; }},
        {ID_UNIT_STOP, true, [](const CUnit& u) { return u.IsStoppedByOrder(); }},
        {ID_UNIT_SPRINT, true, [](const CUnit& u) { return u.m_bSprint; }},
        {ID_UNIT_HOLD_FIRE, true, [](const CUnit& u) { return u.m_bHoldFire; }},
        {ID_UNIT_HIDE_ON_CONTACT, true, [](const CUnit& u) { return u.m_bHideOnContact; }},
        {ID_UNIT_BYPASS_OBSTACLES, false, [](const CUnit& u) { return u.m_bBypassObstacles; }},
        {ID_UNIT_ENGAGE_ON_CONTACT, false, [](const CUnit& u) { return u.m_bEngageOnContact; }},
    };
    for (const auto& order : orders)
    {
        // Each item turns its order over on the unit.
        const bool bBefore = order.holds(*pTank) != FALSE;
        map.ForgetPick();
        map.Command(order.nId);
        EXPECT_NE(order.holds(*pTank) != FALSE, bBefore) << order.nId;
        if (std::optional<bool> heard = map.PickHeard())
        {
            EXPECT_EQ(*heard, order.bSound) << order.nId;
        }
    }

    // During a drag the order items are held back, the modes that wait for
    // a point are not.
    view.m_bRubberBand = TRUE;
    for (UINT nId : {ID_UNIT_MAX_RANGE, ID_UNIT_FIELD_OF_FIRE, ID_UNIT_MARCH_SPEED, ID_UNIT_SUPPRESS})
        EXPECT_TRUE(map.Update(nId).m_bEnabled) << nId;
    for (UINT nId : {ID_UNIT_STOP, ID_UNIT_SPRINT, ID_UNIT_HOLD_FIRE, ID_UNIT_DEFILADE})
        EXPECT_FALSE(map.Update(nId).m_bEnabled) << nId;
    view.m_bRubberBand = FALSE;

    // Max Range arms its mode with this tank; the next click gives the point.
    map.Command(ID_UNIT_MAX_RANGE);
    EXPECT_TRUE(view.m_bMaxRangeMode);
    EXPECT_EQ(view.m_nModeUnit, map.UnitIndex("Tank 11"));
    map.Click(Qt::Key_Escape);
    EXPECT_EQ(view.GetInteractionMode(), 0u);
}

// FC Copy takes a unit's fire controls (a unit without any leaves the last
// copy as it was), FC Paste gives them to another unit; Upload waits for
// the end of deployment; Dismount unloads a carrier and Mount with the
// carrier chosen boards the next team clicked.
TEST(ViewPopup, FireControlsUploadMountAndDismount)
{
    CPopupMap map("view-popup-actions");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(TRUE, FALSE);
    CUnit* pFrom = map.Unit("Tank 11");
    CUnit* pTo = map.Unit("Tank 12");
    ASSERT_NE(pFrom, nullptr);
    ASSERT_NE(pTo, nullptr);

    map.UnitMenu("Tank 12");
    ASSERT_TRUE(map.ScriptDone());
    ASSERT_FALSE(pTo->m_bFieldOfFire || pTo->m_bMaxRange);
    for (BOOL bValid : {FALSE, TRUE})
    {
        view.m_bFCValid = bValid;
        map.Command(ID_UNIT_FC_COPY);
        EXPECT_EQ(view.m_bFCValid, bValid) << "a unit without controls copies nothing";
    }
    pFrom->SetFireControls(TRUE, 80, TRUE, 200, 1400);
    map.UnitMenu("Tank 11");
    ASSERT_TRUE(map.ScriptDone());
    view.m_bFCValid = FALSE;
    map.Command(ID_UNIT_FC_COPY);
    EXPECT_TRUE(view.m_bFCValid);
    const ShownMenu paste = map.UnitMenu("Tank 12", ID_UNIT_FC_PASTE);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(paste.state(ID_UNIT_FC_PASTE) & MF_GRAYED, 0u);
    EXPECT_EQ(paste.state(ID_UNIT_FC_COPY) & MF_GRAYED, MF_GRAYED) << "Tank 12 has nothing to copy";
    EXPECT_TRUE(pTo->m_bMaxRange);
    EXPECT_EQ(pTo->m_nMaxRange, pFrom->m_nMaxRange);
    EXPECT_TRUE(pTo->m_bFieldOfFire);
    EXPECT_EQ(pTo->m_nFieldOfFireFrom, pFrom->m_nFieldOfFireFrom);
    EXPECT_EQ(pTo->m_nFieldOfFireTo, pFrom->m_nFieldOfFireTo);

    const ShownMenu upload = map.UnitMenu("Ammunition 91");
    ASSERT_TRUE(map.ScriptDone());
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    EXPECT_EQ(upload.state(33339) & MF_GRAYED, MF_GRAYED);

    // The carrier's teams get out, and one clicked after Mount gets in.
    CUnit* pCarrier = map.Unit("Carrier 31");
    CUnit* pTeam = map.Unit("Rifle Team 31");
    ASSERT_NE(pCarrier, nullptr);
    ASSERT_NE(pTeam, nullptr);
    ASSERT_TRUE(pTeam->IsCarried());
    map.UnitMenu("Carrier 31", 33018);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_FALSE(pTeam->IsCarried()) << "Dismount unloads";
    EXPECT_TRUE((view.m_dwPendingModes & CKDRView::kModeDismount) != 0);
    map.Click(Qt::Key_Escape);
    // The teams stand round the carrier now: its menu is opened directly.
    const ShownMenu mount = map.DirectMenu("Carrier 31", 33016);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(mount.state(33016) & MF_GRAYED, 0u);
    EXPECT_TRUE(view.m_bMountMode);
    EXPECT_EQ(view.m_nMountCarrier, map.UnitIndex("Carrier 31"));
    EXPECT_FALSE(view.m_bMountAwaitCarrier);
    const ShownMenu ticked = map.DirectMenu("Carrier 31");
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(ticked.state(33016) & MF_CHECKED, MF_CHECKED);
    map.Redraw();
    map.CentreOn(pTeam->m_fX, pTeam->m_fY);
    map.Press(map.OnPicture(pTeam));
    map.Release(map.OnPicture(pTeam));
    CViewShell::Spin();
    EXPECT_TRUE(pTeam->IsCarried() || pTeam->IsMounting()) << "the team boards the chosen carrier";
}

// Nine units under the cursor: eight of them are offered as Unit 1 to 8,
// and Unit k opens entry k-1's menu; an entry that no longer resolves
// leaves its id unused; one unit opens its own menu directly.
TEST(ViewPopup, SeveralUnitsUnderTheCursorArePicked)
{
    CPopupMap map("view-popup-pick");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(TRUE, FALSE);
    CUnit* pTank = map.Unit("Tank 11");
    ASSERT_NE(pTank, nullptr);
    const char* const stacked[] = {"Tank 12", "Tank 13", "Tank 14", "Tank 21", "Tank 22",
                                   "Tank 23", "Tank 24", "Commander 66"};
    for (const char* name : stacked)
    {
        CUnit* pUnit = map.Unit(name);
        ASSERT_NE(pUnit, nullptr);
        pUnit->m_fX = pTank->m_fX;
        pUnit->m_fY = pTank->m_fY;
        pUnit->m_fHeading = pTank->m_fHeading;
    }
    map.CentreOn(pTank->m_fX, pTank->m_fY);
    const QPointF pt = map.OnPicture(pTank);
    const CPoint picture = map.PictureOf(pt);
    std::unique_ptr<CTaskOrgArray> pUnder(map.Doc().GetUnitsAtPoint(picture.x, picture.y));
    ASSERT_NE(pUnder, nullptr);
    ASSERT_EQ(pUnder->GetSize(), 9);

    ShownMenu second;
    map.m_ui.ExpectPopupMenu(ID_PICK_UNIT_FIRST + 3).ExpectPopupMenu(0, [&second](CMenu& m)
                                                                       { CPopupMap::Keep(m, second); });
    map.Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
    map.Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
    CViewShell::Spin();
    ASSERT_TRUE(map.ScriptDone());
    const auto& shown = map.m_ui.GetShown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(view.m_nPopupUnit, pUnder->GetAt(3)->m_nUnit) << "Unit 4 is entry 3";
    EXPECT_FALSE(view.m_bPickListPending);
    EXPECT_TRUE(Has(second.paths, "&Info..."));

    // The pick menu itself: ids 32993 to 33000, a gap where an entry does
    // not resolve.
    ShownMenu pick;
    auto pList = std::make_unique<CTaskOrgArray>();
    pList->m_nSide = kOwnSide;
    for (int i = 0; i < pUnder->GetSize(); ++i)
        pList->Add(new CTaskOrg(i == 2 ? 999 : pUnder->GetAt(i)->m_nUnit, 0));
    map.m_ui.ExpectPopupMenu(0, [&pick](CMenu& m) { CPopupMap::Keep(m, pick); });
    EXPECT_TRUE(view.ShowUnitPickPopup(pList.release(), picture));
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(pick.ids, (std::vector<UINT>{32993, 32994, 32996, 32997, 32998, 32999, 33000}));
    EXPECT_EQ(pick.top.front(), map.Doc().GetUnits()->GetUnit(pUnder->GetAt(0)->m_nUnit, 0, 0)->m_strName.GetString());
    EXPECT_TRUE(view.m_bPickListPending) << "closed without a choice: kept until the next pick";
    map.Command(ID_PICK_UNIT_FIRST + 2);  // the gap: nothing opens, the list goes
    EXPECT_TRUE(map.m_ui.IsScriptDone());
    EXPECT_FALSE(view.m_bPickListPending);

    // A hierarchy entry in a unit pick list opens nothing.
    auto pNamed = std::make_unique<CTaskOrgArray>();
    pNamed->m_nSide = kOwnSide;
    pNamed->Add(new CTaskOrg(pUnder->GetAt(0)->m_nUnit, 0));
    auto* pEntry = new CHierarchyTaskOrg;
    pEntry->m_strName = "1st Tank";
    pNamed->Add(pEntry);
    map.m_ui.ExpectPopupMenu(0);
    view.ShowUnitPickPopup(pNamed.release(), picture);
    ASSERT_TRUE(map.ScriptDone());
    const size_t nShown = map.m_ui.GetShown().size();
    map.Command(ID_PICK_UNIT_FIRST + 1);
    EXPECT_EQ(map.m_ui.GetShown().size(), nShown);
    EXPECT_FALSE(view.m_bPickListPending);

    // One unit under the cursor: its menu at once.
    CUnit* pMortar = map.Unit("Mortar 41");
    map.UnitMenu("Mortar 41");
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(view.m_nPopupUnit, map.UnitIndex("Mortar 41"));
    EXPECT_EQ(map.m_ui.GetShown().size(), nShown + 1);
    (void)pMortar;
}

// A platoon's menu: Formation offers None, the special formations its
// role allows and its level's templates; Formation k applies template
// k-1 and the ticked one again takes it back; the units that took an order
// become the selection; Mission and TACSOP list the AI orders that fit,
// TACSOP k enabled exactly with Mission k and never ticked; without AI
// orders Mission has "&None" alone and there is no TACSOP.
TEST(ViewPopup, PlatoonMenuGivesFormationsOrdersAndMissions)
{
    CPopupMap map("view-popup-platoon");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(FALSE, TRUE);
    CHierarchyPlatoon* pPlatoon = map.Element("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const std::optional<QPointF> pt = map.OnSymbol(pPlatoon);
    ASSERT_TRUE(pt.has_value());

    const ShownMenu shown = map.RightClickMenu(*pt, 0);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(view.m_strPopupElement, "1st Tank");
    CStringArray templates;
    pPlatoon->ListFormationNames(map.Doc().GetUnits(), templates);
    ASSERT_GT(templates.GetSize(), 1);
    // "&None", then the templates: the demo's file gives the platoon no
    // roles, so no special formation heads the list.
    ASSERT_TRUE(pPlatoon->m_bActive);
    ASSERT_EQ(pPlatoon->m_dwRoleFlags, 0u);
    std::vector<std::string> formations = {"&None"};
    for (int i = 0; i < templates.GetSize(); ++i)
        formations.push_back(templates.GetAt(i).GetString());
    EXPECT_EQ(Under(shown.paths, "&Formation"), formations);
    CStringArray orders;
    pPlatoon->ListAIOrderNames(map.Doc().GetUnits(), orders);
    std::vector<std::string> missions = {"&None"};
    std::vector<std::string> tacsop;
    for (int i = 0; i < orders.GetSize(); ++i)
    {
        missions.push_back(orders.GetAt(i).GetString());
        tacsop.push_back(orders.GetAt(i).GetString());
    }
    EXPECT_EQ(Under(shown.paths, "M&ission"), missions);
    EXPECT_EQ(Under(shown.paths, "&TACSOP"), tacsop);
    for (int k = 0; k < orders.GetSize(); ++k)
    {
        const UINT nMission = MAP_ELEMENT_IDS.nFirstMission + static_cast<UINT>(k);
        const UINT nTACSOP = MAP_ELEMENT_IDS.nFirstTACSOP + static_cast<UINT>(k);
        EXPECT_EQ(shown.state(nMission) & MF_GRAYED, shown.state(nTACSOP) & MF_GRAYED) << k;
        EXPECT_EQ(shown.state(nTACSOP) & MF_CHECKED, 0u) << k;
    }

    // Formation k is template k-1; choosing it again takes it back. (The
    // demo's platoon stands in one of them already: another is chosen.)
    int nOther = 0;
    while (nOther < templates.GetSize() && pPlatoon->HasFormationNamed(templates.GetAt(nOther)))
        ++nOther;
    ASSERT_LT(nOther, templates.GetSize());
    const UINT nFormation = MAP_ELEMENT_IDS.nFirstFormation + static_cast<UINT>(nOther);
    map.Command(nFormation);
    ASSERT_NE(pPlatoon->m_pOrders->GetFormationOrder(), nullptr);
    EXPECT_EQ(pPlatoon->m_pOrders->GetFormationOrder()->m_strTemplate, templates.GetAt(nOther));
    ASSERT_NE(view.m_pSelection, nullptr);
    EXPECT_TRUE(view.m_bSelectUnits);
    EXPECT_EQ(view.m_pSelection->GetSize(), 4) << "the platoon's four tanks";
    const ShownMenu ticked = map.RightClickMenu(*map.OnSymbol(pPlatoon), 0);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(ticked.state(nFormation) & MF_CHECKED, MF_CHECKED);
    map.Command(nFormation);
    EXPECT_FALSE(pPlatoon->HasFormationNamed(templates.GetAt(nOther)));

    // An order bit: the platoon's units take it and become the selection;
    // a second order while its mode is on cancels nothing in progress.
    map.Command(MAP_ELEMENT_IDS.nHoldFire);
    EXPECT_TRUE((view.m_dwPendingModes & CKDRView::kModeHoldFire) != 0);
    ASSERT_NE(view.m_pSelection, nullptr);
    for (int i = 0; i < view.m_pSelection->GetSize(); ++i)
        EXPECT_TRUE(map.Doc().GetUnits()->GetUnit(view.m_pSelection->GetAt(i)->m_nUnit, 0, 0)->m_bHoldFire);
    view.m_bLOSFan = TRUE;
    map.Command(MAP_ELEMENT_IDS.nHoldFire);
    EXPECT_TRUE(view.m_bLOSFan) << "the mode was on: no cancel";
    EXPECT_TRUE((view.m_dwPendingModes & CKDRView::kModeHoldFire) != 0);
    map.Click(Qt::Key_Escape);

    // Mission/None takes any AI order away and shows who took it.
    map.Command(MAP_ELEMENT_IDS.nMissionNone);
    EXPECT_EQ(pPlatoon->m_pOrders->GetAIOrder(), nullptr);
    ASSERT_NE(view.m_pSelection, nullptr);
    EXPECT_EQ(view.m_pSelection->GetSize(), 4);

    // The tree's items act on the tree's selection: with no tree shown
    // (it opens with the mission: closed here) they find nothing and
    // change nothing.
    map.Click(Qt::Key_Escape);
    if (map.Doc().IsHierarchyTreeOpen())
        map.Command(ID_VIEW_HIERARCHY_TREE);
    ASSERT_FALSE(map.Doc().IsHierarchyTreeOpen());
    const BOOL bSprint = map.Doc().GetUnits()->GetUnit(map.UnitIndex("Tank 11"), 0, kOwnSide)->m_bSprint;
    map.Command(TREE_ELEMENT_IDS.nSprint);
    map.Command(TREE_ELEMENT_IDS.nFirstFormation);
    EXPECT_EQ(map.Doc().GetUnits()->GetUnit(map.UnitIndex("Tank 11"), 0, kOwnSide)->m_bSprint, bSprint);
    EXPECT_EQ(view.m_pSelection, nullptr);
    EXPECT_FALSE(map.Update(TREE_ELEMENT_IDS.nSprint).m_bEnabled);

    // Without AI orders: Mission has "&None" alone and there is no TACSOP.
    CKDRUnits* pUnits = map.Doc().GetUnits();
    const BOOL bSOP = pUnits->m_bSOP;
    pUnits->m_bSOP = FALSE;
    const ShownMenu bare = map.RightClickMenu(*map.OnSymbol(pPlatoon), 0);
    pUnits->m_bSOP = bSOP;
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(Under(bare.paths, "M&ission"), std::vector<std::string>{"&None"});
    EXPECT_FALSE(Has(bare.top, "&TACSOP"));

    // Suppress on a platoon left without units (all detached) does nothing.
    map.Click(Qt::Key_Escape);
    for (const char* name : {"Tank 11", "Tank 12", "Tank 13", "Tank 14"})
        map.Doc().DetachUnit(map.UnitIndex(name), 0, kOwnSide);
    map.Command(MAP_ELEMENT_IDS.nSuppress);
    EXPECT_EQ(view.GetInteractionMode(), 0u);
    EXPECT_EQ(view.m_pSelection, nullptr);
}

// The document's own-unit test, which Fire Mission's first click asks:
// an own vehicle under the picture point answers with its address, an
// enemy vehicle or open ground with none.
TEST(ViewPopup, TheOwnUnitTestAtAPictureFindsOnlyOwnUnits)
{
    CPopupMap map("view-popup-own-test");
    START_DEMO(map, true);
    map.ShowLevels(TRUE, FALSE);
    struct Case
    {
        const char* name;
        int nSide;
        bool bFound;
    } cases[] = {{"Tank 11", kOwnSide, true}, {"Mortar 41", kOwnSide, true}, {"Enemy Tank 1", kEnemySide, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CUnit* pUnit = map.Unit(c.name, c.nSide);
        ASSERT_NE(pUnit, nullptr);
        map.CentreOn(pUnit->m_fX, pUnit->m_fY);
        const CPoint picture = map.PictureOf(map.OnPicture(pUnit));
        int nArray = 7;
        int nSide = 7;
        const int nUnit = map.Doc().HitTestUnitValue(picture.x, picture.y, nArray, nSide);
        if (c.bFound)
        {
            EXPECT_EQ(nUnit, map.UnitIndex(c.name));
            EXPECT_EQ(nArray, 0);
            EXPECT_EQ(nSide, kOwnSide);
        }
        else
        {
            EXPECT_EQ(nUnit, kUnset);
            EXPECT_EQ(nArray, kUnset);
            EXPECT_EQ(nSide, kUnset);
        }
    }
    CUnit* pTank = map.Unit("Tank 11");
    map.CentreOn(pTank->m_fX, pTank->m_fY);
    const CPoint open = map.PictureOf(map.ClientOf(pTank->m_fX + 400.0f, pTank->m_fY + 400.0f));
    int nArray = 0;
    int nSide = 0;
    EXPECT_EQ(map.Doc().HitTestUnitValue(open.x, open.y, nArray, nSide), kUnset);
}

// March Speed on a platoon's symbol: the platoon holds the order, its
// tanks take a march speed and become the selection with it; a second
// click leaves the order on.
TEST(ViewPopup, MarchSpeedOnAPlatoonGivesItAndItsTanksTheOrder)
{
    CPopupMap map("view-popup-march");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(FALSE, TRUE);
    CHierarchyPlatoon* pPlatoon = map.Element("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    ASSERT_FALSE(pPlatoon->HasOrderOfType(CKDRView::kModeMarchSpeed));
    const char* const tanks[] = {"Tank 11", "Tank 12", "Tank 13", "Tank 14"};
    for (const char* name : tanks)
        ASSERT_FALSE(map.Unit(name)->m_bMarchSpeed) << name;
    const std::optional<QPointF> pt = map.OnSymbol(pPlatoon);
    ASSERT_TRUE(pt.has_value());
    map.Doc().SetModifiedFlag(FALSE);

    map.Command(ID_SOP_MARCH_SPEED);
    ASSERT_TRUE((view.m_dwPendingModes & CKDRView::kModeMarchSpeed) != 0);
    map.RightClickNoMenu(*pt);
    EXPECT_TRUE(map.ScriptDone()) << "the click was the order's: no menu";
    EXPECT_TRUE(pPlatoon->HasOrderOfType(CKDRView::kModeMarchSpeed));
    for (const char* name : tanks)
    {
        EXPECT_TRUE(map.Unit(name)->m_bMarchSpeed) << name;
        EXPECT_GT(map.Unit(name)->m_fMarchSpeed, 0.0f) << name;
    }
    ASSERT_NE(view.m_pSelection, nullptr);
    EXPECT_EQ(view.m_pSelection->GetSize(), 5) << "the platoon and its four tanks";
    EXPECT_NE(view.m_pSelection->FindHierarchyTaskOrg("1st Tank"), kUnset);
    EXPECT_TRUE(map.Doc().IsModified());

    // Given again, the order stays: the mode gives it, never flips it.
    map.RightClickNoMenu(*map.OnSymbol(pPlatoon));
    EXPECT_TRUE(map.ScriptDone());
    EXPECT_TRUE(pPlatoon->HasOrderOfType(CKDRView::kModeMarchSpeed));
    EXPECT_TRUE(map.Unit("Tank 11")->m_bMarchSpeed);
}

namespace
{
// An AI order whose sheet stands open without a window and that has no
// items to place: its edit lasts until it is reset.
class CQuietOrder : public CUOrdAIOrder
{
public:
    CQuietOrder()
    {
        m_strName = "Quiet Test Order";
        m_nEchelonMask = HIERARCHY_PLATOON;
    }
    CUOrdAIOrder* CopyForEdit() const override { return new CQuietOrder(*this); }
    BOOL Edit(CHierarchyPlatoon*, CKDRGameMap*, float, float, CKDRUnits*) override { return TRUE; }
    void GetDataNames(CStringList&) const override {}
};
}  // namespace

// While an AI order is being given the map keeps still: a right click opens
// no menu and a deployment drag moves no unit. Once the edit ends both work
// again.
TEST(ViewPopup, WhileAnAIOrderIsGivenTheMapOpensNoMenuAndDragsNothing)
{
    CPopupMap map("view-popup-editing");
    START_DEMO(map, true);
    map.ShowLevels(TRUE, FALSE);
    ASSERT_TRUE(map.App().IsDeploymentPhase());
    CKDRUnits* pUnits = map.Doc().GetUnits();
    CHierarchyPlatoon* pPlatoon = map.Element("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    CUnit* pTank = map.Unit("Tank 11");
    ASSERT_NE(pTank, nullptr);
    map.CentreOn(pTank->m_fX, pTank->m_fY);

    const CQuietOrder order;
    ASSERT_EQ(pUnits->BeginAIOrderEdit(&order, pPlatoon, pTank->m_fX, pTank->m_fY), 1);
    ASSERT_TRUE(map.Doc().HasUnitSelection());
    const QPointF onTank = map.OnPicture(pTank);
    map.RightClickNoMenu(onTank);
    EXPECT_TRUE(map.ScriptDone()) << "no menu";
    const float fX = pTank->m_fX;
    const float fY = pTank->m_fY;
    const QPointF away = map.ClientOf(fX + 60.0f, fY);
    map.Press(onTank);
    map.MoveTo((onTank + away) / 2);
    map.Release(away);
    EXPECT_EQ(pTank->m_fX, fX);
    EXPECT_EQ(pTank->m_fY, fY);

    pUnits->ResetAIOrderEdit();
    EXPECT_FALSE(map.Doc().HasUnitSelection());
    const ShownMenu shown = map.RightClickMenu(map.OnPicture(pTank), 0);
    EXPECT_TRUE(map.ScriptDone());
    EXPECT_TRUE(Has(shown.top, "&Info..."));
    map.Press(map.OnPicture(pTank));
    map.MoveTo((map.OnPicture(pTank) + away) / 2);
    map.Release(away);
    EXPECT_GT(pTank->m_fX, fX + 30.0f) << "dragged once the edit is over";
}

// The other side's platoons take no orders: a right click on one opens no
// element menu, and another side's vehicle offers only its information.
TEST(ViewPopup, TheOtherSideGetsNoOrderMenus)
{
    CPopupMap map("view-popup-enemy");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(TRUE, TRUE);
    CHierarchyArray* pEnemy = map.Doc().GetUnits()->GetPresentHierarchy(kEnemySide);
    ASSERT_NE(pEnemy, nullptr);
    CHierarchyCompany* pCompany = nullptr;
    CHierarchyPlatoon* pRed = pEnemy->FindPlatoonByName(CString("Red Tank"), pCompany);
    ASSERT_NE(pRed, nullptr);
    float fX = 0.0f;
    float fY = 0.0f;
    ASSERT_TRUE(pRed->GetLeaderPosition(fX, fY, map.Doc().GetUnits()));
    map.CentreOn(fX, fY);
    // Whatever opens there is no element menu.
    map.m_ui.ClearScript();
    const size_t nBefore = map.m_ui.GetShown().size();
    const QPointF pt = map.ClientOf(fX, fY);
    map.Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
    map.Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
    CViewShell::Spin();
    EXPECT_TRUE(view.m_strPopupElement.IsEmpty());
    EXPECT_FALSE(view.ShowUnitPopup(pRed, map.PictureOf(pt)));
    EXPECT_LE(map.m_ui.GetShown().size(), nBefore + 1);

    // An enemy tank: Info and Vehicle Specs only.
    const int nTank = map.UnitIndex("Enemy Tank 1", kEnemySide);
    ASSERT_NE(nTank, kUnset);
    ShownMenu shown;
    map.m_ui.ExpectPopupMenu(0, [&shown](CMenu& m) { CPopupMap::Keep(m, shown); });
    EXPECT_TRUE(view.ShowVehiclePopup(nTank, 0, kEnemySide, CPoint(100, 100)));
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(shown.paths, (std::vector<std::string>{"&Info...", "&Vehicle Specs..."}));
    // No order reaches it, even by its command.
    map.Command(ID_UNIT_HOLD_FIRE);
    EXPECT_FALSE(map.Unit("Enemy Tank 1", kEnemySide)->m_bHoldFire);
}

// Pass Units needs a multiplayer session during deployment with something
// selected; an empty selection still marks the session's output pending.
TEST(ViewPopup, PassUnitsNeedsTheDeploymentOfAMultiplayerGame)
{
    CPopupMap map("view-popup-pass");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRApp& app = map.App();
    EXPECT_FALSE(map.Update(ID_PASS_UNITS_FIRST).m_bEnabled) << "not a multiplayer game";
    auto session = std::make_unique<CMultiplayerSession>();
    CMultiplayerSession* pBefore = app.m_pSession;
    const BOOL bMultiplayer = app.m_bMultiplayer;
    app.m_pSession = session.get();
    app.m_bMultiplayer = TRUE;

    EXPECT_FALSE(map.Update(ID_PASS_UNITS_FIRST).m_bEnabled) << "nothing selected";
    auto pSelection = std::make_unique<CTaskOrgArray>();
    pSelection->m_nSide = kOwnSide;
    pSelection->Add(new CTaskOrg(map.UnitIndex("Tank 11"), 0));
    DWORD dwMode = 0;
    view.IssueOrderToSelection(nullptr, pSelection.release(), dwMode, FALSE, TRUE);
    EXPECT_TRUE(map.Update(ID_PASS_UNITS_FIRST + 4).m_bEnabled);
    map.Command(ID_PASS_UNITS_FIRST);
    EXPECT_EQ(view.m_pSelection, nullptr) << "the selection went";
    EXPECT_TRUE(session->m_bOutputPending);

    session->m_bOutputPending = FALSE;
    map.Command(ID_PASS_UNITS_FIRST + 1);
    EXPECT_TRUE(session->m_bOutputPending) << "an empty selection still marks output";

    auto pAgain = std::make_unique<CTaskOrgArray>();
    pAgain->m_nSide = kOwnSide;
    pAgain->Add(new CTaskOrg(map.UnitIndex("Tank 12"), 0));
    view.IssueOrderToSelection(nullptr, pAgain.release(), dwMode, FALSE, TRUE);
    app.GetGameClock()->Start();
    EXPECT_FALSE(map.Update(ID_PASS_UNITS_FIRST).m_bEnabled) << "the clock started";
    app.GetGameClock()->Stop();

    app.m_pSession = pBefore;
    app.m_bMultiplayer = bMultiplayer;
}

// ---------------------------------------------------------------------------
// The Actions and Edit commands that a group or a platoon takes through the
// map: a banded group's fire missions, the right click's point, Upload to a
// banded group, Paste onto a platoon and Deploy Mines from the popup.

namespace
{
CUCapIndirectFire* Battery(CUnit* pUnit)
{
    return dynamic_cast<CUCapIndirectFire*>(pUnit->FindCapability(VCAP_INDIRECT_FIRE));
}

int Queued(CUnit* pUnit)
{
    CUCapIndirectFire* pBattery = Battery(pUnit);
    return pBattery != nullptr ? pBattery->m_pMissions->GetSize() : -1;
}

int Rounds(CUnit* pUnit)
{
    int nRounds = 0;
    for (const CAmmoEntry& entry : Battery(pUnit)->m_ammo)
        nRounds += entry.m_nNumber;
    return nRounds;
}

// A rubber band from one map point to the other, started on open ground.
void Band(CPopupMap& map, float fX1, float fY1, float fX2, float fY2)
{
    map.Press(map.ClientOf(fX1, fY1));
    map.MoveTo(map.ClientOf((fX1 + fX2) / 2, (fY1 + fY2) / 2));
    map.MoveTo(map.ClientOf(fX2, fY2));
    map.Release(map.ClientOf(fX2, fY2));
    CViewShell::Spin();
}

void ClickAt(CPopupMap& map, float fX, float fY)
{
    map.Press(map.ClientOf(fX, fY));
    map.Release(map.ClientOf(fX, fY));
    CViewShell::Spin();
}

void RightClickAt(CPopupMap& map, float fX, float fY)
{
    const QPointF pt = map.ClientOf(fX, fY);
    map.Mouse(QEvent::MouseButtonPress, pt, Qt::RightButton);
    map.Mouse(QEvent::MouseButtonRelease, pt, Qt::RightButton);
    CViewShell::Spin();
}

void DoubleClick(CPopupMap& map, QPointF pt)
{
    map.Mouse(QEvent::MouseButtonPress, pt);
    map.Mouse(QEvent::MouseButtonRelease, pt);
    map.Mouse(QEvent::MouseButtonDblClick, pt);
    map.Mouse(QEvent::MouseButtonRelease, pt);
    CViewShell::Spin();
}

// Whether the fire-mission log lists the mortar's last queued mission: a
// line with its target's grid reference (the missions have no label).
bool LogsLastMission(CPopupMap& map, CUnit* pMortar)
{
    const CFireMissionLogWindow* pLog = map.Doc().GetUnits()->GetFireMissionLog();
    const CFireMissionArray* pMissions = Battery(pMortar)->m_pMissions;
    if (pLog == nullptr || pMissions->GetSize() == 0)
        return false;
    const CFireMission* pLast = pMissions->GetAt(pMissions->GetSize() - 1);
    const CString grid = map.Doc().GetGameMap()->GetElevationMap()->GetGridReference(pLast->m_fX, pLast->m_fY);
    // A line for every queued mission of the side (no round is in the air).
    int nQueued = 0;
    CKDRUnits* pUnits = map.Doc().GetUnits();
    for (int i = 0; CUnit* pUnit = pUnits->GetUnit(i, 0, kOwnSide); ++i)
        nQueued += Battery(pUnit) != nullptr ? Queued(pUnit) : 0;
    if (pLog->GetLines().GetCount() != nQueued)
        return false;
    for (const CString& line : pLog->GetLines())
        if (line.Find(grid) >= 0)
            return true;
    return false;
}

// The band round both mortars (and the ammunition carrier between them).
constexpr float kBandLeft = 320.0f, kBandTop = 1700.0f, kBandRight = 420.0f, kBandBottom = 1520.0f;

// The demo's two mortars both able to fire, the log open and the map on
// them: Mortar 42's route is taken off, so that halted where it stands it
// can fire as Mortar 41 can.
void SetUpBothMortars(CPopupMap& map, CUnit* (&pMortars)[2])
{
    map.ShowLevels(TRUE, FALSE);
    pMortars[0] = map.Unit("Mortar 41");
    pMortars[1] = map.Unit("Mortar 42");
    ASSERT_NE(pMortars[0], nullptr);
    ASSERT_NE(pMortars[1], nullptr);
    CNodeArray halt;
    halt.AddNode(pMortars[1]->m_fX, pMortars[1]->m_fY);
    halt.GetAt(0)->AddOrder(NORD_STOP);
    ASSERT_TRUE(map.Doc().CancelPathEdit(map.UnitIndex("Mortar 42"), 0, kOwnSide, &halt));
    for (CUnit* pMortar : pMortars)
        ASSERT_TRUE(pMortar->CanFireMission(map.Doc().GetDatabase())) << pMortar->m_strName.GetString();
    map.Command(ID_ACTIONS_FM_LOG);
    ASSERT_TRUE(map.Doc().IsFireMissionLogOpen());
    map.CentreOn(470.0f, 1610.0f);
}
}  // namespace

TEST(ViewMapCommands, ABandedGroupFiresMissionsWhicheverComesFirst)
{
    CPopupMap map("view-fire-group");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CUnit* pMortars[2] = {};
    SetUpBothMortars(map, pMortars);
    if (HasFatalFailure())
        return;

    struct Order
    {
        const char* what;
        bool bBandFirst;
        float fTargetX, fTargetY;
    };
    for (const Order& o : {Order{"band, then Fire Mission", true, 560.0f, 1640.0f},
                           Order{"Fire Mission, then band", false, 580.0f, 1580.0f}})
    {
        map.Click(Qt::Key_Escape);
        const int nBefore[2] = {Queued(pMortars[0]), Queued(pMortars[1])};
        if (o.bBandFirst)
            Band(map, kBandLeft, kBandTop, kBandRight, kBandBottom);
        map.Command(ID_ACTIONS_FIRE_MISSION);
        if (!o.bBandFirst)
            Band(map, kBandLeft, kBandTop, kBandRight, kBandBottom);
        ASSERT_TRUE(view.m_bFireMissionPlanning) << o.what;
        ASSERT_TRUE(view.m_bSelectUnits && view.m_pSelection != nullptr) << o.what << ": the group is kept";
        EXPECT_TRUE(view.m_bFireUnitChosen) << o.what;
        ClickAt(map, o.fTargetX, o.fTargetY);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Queued(pMortars[i]), nBefore[i] + 1) << o.what << ": " << pMortars[i]->m_strName.GetString();
        EXPECT_TRUE(view.m_bSelectUnits) << o.what << ": the group stays for its next targets";
        for (CUnit* pMortar : pMortars)
            EXPECT_TRUE(LogsLastMission(map, pMortar)) << o.what << ": " << pMortar->m_strName.GetString();
    }

    // A right click with the mode on, on open ground, calls nothing off;
    // on the marks of the last targets it calls off each mortar's mission
    // there, and the log lists what is left.
    const int nBefore[2] = {Queued(pMortars[0]), Queued(pMortars[1])};
    map.Paint();
    RightClickAt(map, 690.0f, 1720.0f);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Queued(pMortars[i]), nBefore[i]) << pMortars[i]->m_strName.GetString();
    RightClickAt(map, 580.0f, 1580.0f);
    EXPECT_TRUE(map.ScriptDone()) << "the consumed click opens no menu";
    const CFireMissionLogWindow* pLog = map.Doc().GetUnits()->GetFireMissionLog();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Queued(pMortars[i]), nBefore[i] - 1) << pMortars[i]->m_strName.GetString();
        ASSERT_EQ(Queued(pMortars[i]), 1);
        EXPECT_NEAR(Battery(pMortars[i])->m_pMissions->GetAt(0)->m_fX, 560.0f, 3.0f) << "the first target stays";
    }
    EXPECT_EQ(pLog->GetLines().GetCount(), 2);
    EXPECT_TRUE(view.m_bFireMissionPlanning);
}

// Two mortars banded and given one target under the fire order's label
// log two lines that read alike; a double click on either takes up the
// fire planning of the mortar whose line it is.
TEST(ViewMapCommands, OfTwoLogLinesThatReadAlikeADoubleClickPlansForTheOneClicked)
{
    CPopupMap map("view-fire-log-alike");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CUnit* pMortars[2] = {};
    SetUpBothMortars(map, pMortars);
    if (HasFatalFailure())
        return;
    auto* pLog = dynamic_cast<CFireMissionLogDlg*>(map.Doc().GetUnits()->GetFireMissionLog());
    ASSERT_TRUE(pLog != nullptr && pLog->IsOpen());
    Band(map, kBandLeft, kBandTop, kBandRight, kBandBottom);
    map.Command(ID_ACTIONS_FIRE_MISSION);
    ClickAt(map, 560.0f, 1640.0f);
    ASSERT_EQ(Queued(pMortars[0]), 1);
    ASSERT_EQ(Queued(pMortars[1]), 1);
    ASSERT_EQ(pLog->GetList().GetCount(), 2);
    ASSERT_EQ(pLog->GetList().GetText(0), pLog->GetList().GetText(1)) << "the lines read alike";
    ASSERT_EQ(pLog->GetRecords().size(), 2u);
    for (int nLine : {1, 0})
    {
        SCOPED_TRACE(nLine);
        map.Click(Qt::Key_Escape);
        ASSERT_FALSE(view.m_bFireMissionPlanning);
        pLog->GetList().DoubleClickItem(nLine);
        CViewShell::Spin();
        ASSERT_TRUE(view.m_bFireMissionPlanning);
        const CUnit* pPlanned = map.Doc().GetUnits()->GetUnit(view.m_nFireUnit, view.m_nFireArray, view.m_nFireKind);
        const CUnit* pLined = map.Doc().GetUnits()->GetUnit(pLog->GetRecords()[static_cast<size_t>(nLine)].nUnit,
                                                            pLog->GetRecords()[static_cast<size_t>(nLine)].nArray,
                                                            kOwnSide);
        ASSERT_NE(pLined, nullptr);
        EXPECT_EQ(pPlanned, pLined);
        EXPECT_TRUE(pPlanned == pMortars[0] || pPlanned == pMortars[1]);
    }
    EXPECT_NE(pLog->GetRecords()[0].nUnit, pLog->GetRecords()[1].nUnit) << "one line for each mortar";
}

TEST(ViewMapCommands, UploadTopsUpABandedGroupFromTheChosenCarrier)
{
    CPopupMap map("view-upload-group");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(TRUE, FALSE);
    map.App().GetGameClock()->m_tsElapsed = CTimeSpan(1);  // the deployment is over
    CUnit* pCarrier = map.Unit("Ammunition 91");
    CUnit* pMortars[2] = {map.Unit("Mortar 41"), map.Unit("Mortar 42")};
    ASSERT_NE(pCarrier, nullptr);
    ASSERT_TRUE(pCarrier->CanUpload());
    int nFull[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(pMortars[i], nullptr);
        ASSERT_LE(std::hypot(pMortars[i]->m_fX - pCarrier->m_fX, pMortars[i]->m_fY - pCarrier->m_fY), 60.0f);
        nFull[i] = Rounds(pMortars[i]);
        for (CAmmoEntry& entry : Battery(pMortars[i])->m_ammo)
            entry.m_nNumber = std::max(0, entry.m_nNumber - 2);
        ASSERT_LT(Rounds(pMortars[i]), nFull[i]);
    }
    map.CentreOn(pCarrier->m_fX, pCarrier->m_fY);

    map.Command(ID_ACTIONS_UPLOAD);
    ASSERT_TRUE(view.m_bUploadMode);
    map.Press(map.OnPicture(pCarrier));
    map.Release(map.OnPicture(pCarrier));
    CViewShell::Spin();
    EXPECT_EQ(view.m_nUploadCarrier, map.UnitIndex("Ammunition 91"));
    Band(map, kBandLeft, kBandTop, kBandRight, kBandBottom);
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(Rounds(pMortars[i]), nFull[i] - 12) << pMortars[i]->m_strName.GetString() << " is topped up";
    EXPECT_TRUE(view.m_bUploadAwaitCarrier) << "the next transfer starts with its carrier";
    EXPECT_EQ(view.m_nUploadCarrier, kUnset);
}

namespace
{
CPoint MapScroll(CPopupMap& map)
{
    const CMapPicture* pPicture = map.Doc().GetGameMap()->GetMapPicture();
    return CPoint(pPicture->GetScrollX(), pPicture->GetScrollY());
}

// The pixels of a ring of the radius (metres) round the unit where the two
// pictures differ; dRadius becomes the ring's radius in client pixels.
int RingPixelsChanged(CPopupMap& map, const QImage& before, const QImage& after, CUnit* pUnit, float fRadius,
                      double& dRadius)
{
    const QPointF centre = map.ClientOf(pUnit->m_fX, pUnit->m_fY);
    dRadius = map.ClientOf(pUnit->m_fX + fRadius, pUnit->m_fY).x() - centre.x();
    int nChanged = 0;
    for (int y = 0; y < after.height() && y < before.height(); ++y)
        for (int x = 0; x < after.width() && x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) &&
                std::abs(std::hypot(x - centre.x(), y - centre.y()) - dRadius) <= 3.0)
                ++nChanged;
    return nChanged;
}
}  // namespace

namespace
{
// Mortar 41, able to fire, chosen on the map after Actions/Fire Mission as
// the firing unit; null, with a failure, when it cannot be.
CUnit* ChooseMortar41ToFire(CPopupMap& map)
{
    map.ShowLevels(TRUE, FALSE);
    CUnit* pMortar = map.Unit("Mortar 41");
    if (pMortar == nullptr || !pMortar->CanFireMission(map.Doc().GetDatabase()))
    {
        ADD_FAILURE() << "Mortar 41 cannot fire";
        return nullptr;
    }
    map.CentreOn(pMortar->m_fX, pMortar->m_fY);
    map.Command(ID_ACTIONS_FIRE_MISSION);
    map.Press(map.OnPicture(pMortar));
    map.Release(map.OnPicture(pMortar));
    CViewShell::Spin();
    if (map.View().m_nFireUnit != map.UnitIndex("Mortar 41"))
    {
        ADD_FAILURE() << "Mortar 41 is not the firing unit";
        return nullptr;
    }
    return pMortar;
}
}  // namespace

// The log of the side lists a round in the air and the mission queued for
// Mortar 41. A double click on the mission takes up the mortar's fire
// planning where the mission aims, so that the next click adds a target;
// on the round, or for a mortar destroyed since, it does nothing.
TEST(ViewMapCommands, ADoubleClickOnAQueuedLogLinePlansFromItsMortarAtTheTarget)
{
    CPopupMap map("view-fire-log");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRDoc& doc = map.Doc();
    CUnit* pMortar = ChooseMortar41ToFire(map);
    ASSERT_NE(pMortar, nullptr);
    // The target lies far enough from the mortar that the window centred on
    // the one is not centred on the other.
    const float fTargetX = 1300.0f, fTargetY = 1640.0f;
    map.CentreOn(fTargetX, fTargetY);
    ClickAt(map, fTargetX, fTargetY);
    ASSERT_EQ(Queued(pMortar), 1);
    ASSERT_NE(doc.GetFireMissions(), nullptr);
    doc.GetFireMissions()->AddRoundInFlight(
        CFireMission::NewInFlight(2900.0f, 1800.0f, 1600, 0, MUNITION_HE, CTime(600), kOwnSide), doc.GetDatabase());
    map.Click(Qt::Key_Escape);
    map.Command(ID_ACTIONS_FM_LOG);
    auto* pLog = dynamic_cast<CFireMissionLogDlg*>(doc.GetUnits()->GetFireMissionLog());
    ASSERT_NE(pLog, nullptr);
    ASSERT_TRUE(pLog->IsOpen());
    ASSERT_EQ(pLog->GetList().GetCount(), 2);
    ASSERT_EQ(pLog->GetList().GetText(0).Find("In the air..."), 0) << "the round comes first";
    const int nQueuedLine = 1;

    // The round: the pending order and the map stay as they are.
    map.Command(ID_ORDERS_STOP);
    map.CentreOn(3000.0f, 1000.0f);
    const CPoint away = MapScroll(map);
    pLog->GetList().DoubleClickItem(0);
    CViewShell::Spin();
    EXPECT_EQ(view.GetInteractionMode(), CKDRView::kModeStop);
    EXPECT_FALSE(view.m_bFireMissionPlanning);
    EXPECT_EQ(MapScroll(map), away);

    // The mission: its mortar plans, the order pending before is gone,
    // and the target lies in the window.
    pLog->GetList().DoubleClickItem(nQueuedLine);
    CViewShell::Spin();
    EXPECT_EQ(view.GetInteractionMode(), 0u);
    EXPECT_TRUE(view.m_bFireMissionPlanning);
    EXPECT_TRUE(view.m_bFireUnitChosen);
    EXPECT_EQ(doc.GetUnits()->GetUnit(view.m_nFireUnit, view.m_nFireArray, view.m_nFireKind), pMortar);
    EXPECT_EQ(view.m_pSelection, nullptr);
    EXPECT_EQ(map.Frame().GetToolbarMode(), CKDRView::kToolbarFireMission);
    const CPoint shown = MapScroll(map);
    EXPECT_NE(shown, away);
    EXPECT_TRUE(QRectF(map.Widget()->rect()).contains(map.ClientOf(fTargetX, fTargetY)));
    view.CenterOnMapPosition(pMortar->m_fX, pMortar->m_fY);
    EXPECT_NE(MapScroll(map), shown) << "the window is centred on the target, not on the mortar";
    view.CenterOnMapPosition(fTargetX, fTargetY);
    EXPECT_EQ(MapScroll(map), shown);
    ClickAt(map, fTargetX + 40.0f, fTargetY - 40.0f);
    EXPECT_EQ(Queued(pMortar), 2) << "the next click gives the mortar another target";
    EXPECT_EQ(pLog->GetList().GetCount(), 3) << "the log lists it";

    // A mortar destroyed since the log was filled takes no planning.
    map.Click(Qt::Key_Escape);
    pMortar->m_bDestroyed = TRUE;
    pLog->GetList().DoubleClickItem(nQueuedLine);
    CViewShell::Spin();
    EXPECT_FALSE(view.m_bFireMissionPlanning);
    pMortar->m_bDestroyed = FALSE;
}

// Mortar 41 given two targets while planning: a right click on the first
// one's mark calls that mission off. It leaves the mortar's queue and the
// log at once, and with the clock running the mortar fires on the second
// target only: no round of its ever flies at the first.
TEST(ViewMapCommands, ARightClickOnAMissionsMarkCallsItOffAndItIsNeverFired)
{
    CPopupMap map("view-fire-cancel");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRDoc& doc = map.Doc();
    map.Command(ID_ACTIONS_FM_LOG);
    const CFireMissionLogWindow* pLog = doc.GetUnits()->GetFireMissionLog();
    ASSERT_TRUE(pLog != nullptr && pLog->IsOpen());
    CUnit* pMortar = ChooseMortar41ToFire(map);
    ASSERT_NE(pMortar, nullptr);
    const float fOffX = 1300.0f, fOffY = 1640.0f;    // called off
    const float fKeptX = 1300.0f, fKeptY = 1480.0f;  // fired on
    map.CentreOn(fOffX, (fOffY + fKeptY) / 2);
    ClickAt(map, fOffX, fOffY);
    ClickAt(map, fKeptX, fKeptY);
    ASSERT_EQ(Queued(pMortar), 2);
    ASSERT_EQ(pLog->GetLines().GetCount(), 2);

    map.Paint();  // the marks as the player sees them
    RightClickAt(map, fOffX, fOffY);
    EXPECT_TRUE(map.ScriptDone()) << "the consumed click opens no menu";
    EXPECT_TRUE(view.m_bFireMissionPlanning) << "the planning goes on";
    ASSERT_EQ(Queued(pMortar), 1);
    const CFireMission* pLeft = Battery(pMortar)->m_pMissions->GetAt(0);
    EXPECT_LT(std::hypot(pLeft->m_fX - fKeptX, pLeft->m_fY - fKeptY), 6.0f);
    ASSERT_EQ(pLog->GetLines().GetCount(), 1);
    const auto* pLogDlg = dynamic_cast<const CFireMissionLogDlg*>(pLog);
    ASSERT_TRUE(pLogDlg != nullptr && pLogDlg->GetRecords().size() == 1u);
    EXPECT_LT(std::hypot(pLogDlg->GetRecords()[0].nX - fKeptX, pLogDlg->GetRecords()[0].nY - fKeptY), 6.0f)
        << "the line left is the kept mission's";
    map.Click(Qt::Key_Escape);

    // Played on: the own rounds in the air, looked at every step.
    bool bFiredOnKept = false;
    bool bFiredOnOff = false;
    auto look = [&]
    {
        const CFireMissionArray* pRounds = doc.GetFireMissions();
        for (int i = 0; pRounds != nullptr && i < pRounds->GetSize(); ++i)
        {
            const CFireMission* pRound = pRounds->GetAt(i);
            if (pRound == nullptr || pRound->GetSide() != kOwnSide)
                continue;
            bFiredOnKept |= std::hypot(pRound->m_fX - fKeptX, pRound->m_fY - fKeptY) < 20.0f;
            bFiredOnOff |= std::hypot(pRound->m_fX - fOffX, pRound->m_fY - fOffY) < 20.0f;
        }
    };
    map.RunClock(std::vector<std::function<void()>>(CPopupMap::Seconds(60).size(), look));
    EXPECT_FALSE(map.App().IsClockRunning());
    EXPECT_TRUE(bFiredOnKept) << "the kept mission is fired";
    EXPECT_FALSE(bFiredOnOff) << "the mission called off is never fired";
    EXPECT_EQ(Queued(pMortar), 0);
}

// A band that holds no unit fit for the step is refused and the step still
// waits; a band round a fit unit makes it the chosen list, which wears the
// chosen unit's 60 m circle. A team clicked then boards the banded carrier.
TEST(ViewMapCommands, ABandOfUnfitUnitsIsRefusedAndABandedCarrierOrSourceIsChosen)
{
    CPopupMap map("view-band-steps");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRDoc& doc = map.Doc();
    CUnit* pMortar = map.Unit("Mortar 41");
    CUnit* pCarrier = map.Unit("Carrier 31");
    CUnit* pTeam = map.Unit("Rifle Team 31");
    CUnit* pAmmunition = map.Unit("Ammunition 91");
    ASSERT_TRUE(pMortar != nullptr && pCarrier != nullptr && pTeam != nullptr && pAmmunition != nullptr);
    // Carrier 31 lets its teams out (at once in the deployment) and has
    // room.
    {
        CTaskOrgArray carrier;
        carrier.m_nSide = kOwnSide;
        carrier.Add(new CTaskOrg(map.UnitIndex("Carrier 31"), 0));
        ASSERT_TRUE(doc.DismountUnits(&carrier));
    }
    ASSERT_FALSE(pTeam->IsCarried());
    ASSERT_TRUE(pCarrier->CanMountOrDismount(doc.GetDatabase(), 1, FALSE));
    // Each zoom level has its own echelons: they are set once zoomed.
    ASSERT_TRUE(view.SetZoom(CKDRGameMap::kZoomToNormal, FALSE));
    ASSERT_TRUE(view.SetZoom(1, FALSE));
    map.ShowLevels(TRUE, FALSE);

    struct Step
    {
        const char* what;
        UINT nCommand;
        BOOL CKDRView::*pAwait;
        CTaskOrgArray* CKDRView::*pChosen;
        CUnit* pFit;
        bool bAfterDeployment;  // Upload waits for the clock's first second
    };
    const Step steps[] = {
        {"mount", ID_ACTIONS_MOUNT, &CKDRView::m_bMountAwaitCarrier, &CKDRView::m_pMountCarriers, pCarrier, false},
        {"upload", ID_ACTIONS_UPLOAD, &CKDRView::m_bUploadAwaitCarrier, &CKDRView::m_pUploadList, pAmmunition, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        if (s.bAfterDeployment)
            map.App().GetGameClock()->m_tsElapsed = CTimeSpan(1);
        map.CentreOn((pMortar->m_fX + s.pFit->m_fX) / 2, (pMortar->m_fY + s.pFit->m_fY) / 2);
        map.Command(s.nCommand);
        ASSERT_TRUE(view.*s.pAwait);
        const QImage before = map.Paint();
        // The mortar alone can neither carry a team nor give ammunition.
        // (The bands start clear of the pictures and hold one unit each.)
        Band(map, pMortar->m_fX - 25.0f, pMortar->m_fY + 25.0f, pMortar->m_fX + 25.0f, pMortar->m_fY - 25.0f);
        ASSERT_TRUE(view.m_bSelectUnits) << "the band took the mortar";
        EXPECT_TRUE(view.*s.pAwait) << "the band is refused";
        EXPECT_EQ(view.*s.pChosen, nullptr);
        // The fit unit can still be chosen, by a band.
        Band(map, s.pFit->m_fX - 25.0f, s.pFit->m_fY + 25.0f, s.pFit->m_fX + 25.0f, s.pFit->m_fY - 25.0f);
        EXPECT_FALSE(view.*s.pAwait);
        const CTaskOrgArray* pChosen = view.*s.pChosen;
        ASSERT_NE(pChosen, nullptr);
        ASSERT_EQ(pChosen->GetSize(), 1);
        const CTaskOrg* pEntry = pChosen->GetAt(0);
        EXPECT_EQ(doc.GetUnits()->GetUnit(pEntry->m_nUnit, pEntry->m_nArray, pChosen->m_nSide), s.pFit);
        const QImage after = map.Paint();
        double dRadius = 0.0;
        const int nRing = RingPixelsChanged(map, before, after, s.pFit, 60.0f, dRadius);
        EXPECT_GT(nRing, static_cast<int>(dRadius * 2.0)) << "the chosen list wears the 60 m circle";
        if (s.nCommand == ID_ACTIONS_MOUNT)
        {
            map.Press(map.OnPicture(pTeam));
            map.Release(map.OnPicture(pTeam));
            CViewShell::Spin();
            EXPECT_TRUE(pTeam->IsCarried()) << "the team boards the banded carrier (at once in the deployment)";
            EXPECT_TRUE(view.m_bMountAwaitCarrier);
            EXPECT_EQ(view.m_pMountCarriers, nullptr);
        }
        map.Click(Qt::Key_Escape);
    }
}

TEST(ViewMapCommands, PasteOnAPlatoonGivesItTheCopiedPath)
{
    CPopupMap map("view-paste-platoon");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CKDRDoc& doc = map.Doc();
    CUnit* pSource = map.Unit("Mortar 41");
    ASSERT_NE(pSource, nullptr);
    CNodeArray path;
    path.AddNode(pSource->m_fX, pSource->m_fY);
    path.AddNode(pSource->m_fX + 120.0f, pSource->m_fY);
    path.AddNode(pSource->m_fX + 120.0f, pSource->m_fY + 90.0f);
    ASSERT_TRUE(doc.CancelPathEdit(map.UnitIndex("Mortar 41"), 0, kOwnSide, &path));

    map.ShowLevels(TRUE, FALSE);
    map.Command(ID_EDIT_SHOW_PATH);
    map.CentreOn(pSource->m_fX, pSource->m_fY);
    DoubleClick(map, map.OnPicture(pSource));
    ASSERT_EQ(view.m_nSelUnit, map.UnitIndex("Mortar 41"));
    map.Command(ID_EDIT_COPY);
    ASSERT_TRUE(view.m_bPathCopied);
    const CNodeArray copied(*view.m_pCopiedPath);
    ASSERT_EQ(copied.GetSize(), 3);

    map.ShowLevels(FALSE, TRUE);
    CHierarchyPlatoon* pPlatoon = map.Element("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const std::optional<QPointF> symbol = map.OnSymbol(pPlatoon);
    ASSERT_TRUE(symbol.has_value());
    DoubleClick(map, *symbol);
    ASSERT_EQ(view.m_strElementPath, "1st Tank");
    EXPECT_TRUE(map.Update(ID_EDIT_PASTE).m_bEnabled);
    map.Command(ID_EDIT_PASTE);

    // The copied path, moved onto the platoon.
    ASSERT_NE(pPlatoon->m_pPath, nullptr);
    ASSERT_EQ(pPlatoon->m_pPath->GetSize(), copied.GetSize());
    float fX = 0.0f, fY = 0.0f;
    ASSERT_TRUE(pPlatoon->GetPosition(fX, fY, doc.GetUnits()));
    const CNode* pFirst = pPlatoon->m_pPath->GetAt(0);
    EXPECT_NEAR(pFirst->m_fX, fX, 1.0f);
    EXPECT_NEAR(pFirst->m_fY, fY, 1.0f);
    for (int i = 1; i < copied.GetSize(); ++i)
    {
        EXPECT_NEAR(pPlatoon->m_pPath->GetAt(i)->m_fX - pFirst->m_fX, copied.GetAt(i)->m_fX - copied.GetAt(0)->m_fX,
                    0.01f);
        EXPECT_NEAR(pPlatoon->m_pPath->GetAt(i)->m_fY - pFirst->m_fY, copied.GetAt(i)->m_fY - copied.GetAt(0)->m_fY,
                    0.01f);
    }
    ASSERT_NE(view.m_pShownPath, nullptr);
    EXPECT_EQ(view.m_pShownPath->GetSize(), copied.GetSize()) << "the shown path is the platoon's new one";
}

TEST(ViewMapCommands, DeployMinesFromThePopupLaysAtTheNextPointAsFromTheMenu)
{
    CPopupMap map("view-deploy-mines");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    map.ShowLevels(TRUE, FALSE);
    CUnit* pLayer = map.Unit("Mine Layer 71");
    ASSERT_NE(pLayer, nullptr);
    ASSERT_TRUE(pLayer->CanDeployMines());
    ASSERT_FALSE(pLayer->IsLayingMines());
    auto* pMines = dynamic_cast<CUCapMineLayer*>(pLayer->FindCapability(VCAP_MINE_LAYER));
    ASSERT_NE(pMines, nullptr);
    // Within the layer's reach of 100 to 500 m.
    const float fTargets[2][2] = {{pLayer->m_fX + 200.0f, pLayer->m_fY + 20.0f},
                                  {pLayer->m_fX - 40.0f, pLayer->m_fY - 180.0f}};

    // The popup chooses the layer; the next click is the minefield's place.
    map.UnitMenu("Mine Layer 71", 33342);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_TRUE(view.m_bMinesMode);
    EXPECT_EQ(view.m_nMinesLayer, map.UnitIndex("Mine Layer 71"));
    ClickAt(map, fTargets[0][0], fTargets[0][1]);
    EXPECT_TRUE(pLayer->IsLayingMines());
    EXPECT_NEAR(pMines->m_fTargetX, fTargets[0][0], 2.0f);
    EXPECT_NEAR(pMines->m_fTargetY, fTargets[0][1], 2.0f);
    EXPECT_TRUE(view.m_bMinesAwaitLayer) << "the next minefield starts with its layer";

    // The popup on the layer at work stops it, and the clicks choose anew.
    map.Click(Qt::Key_Escape);
    const ShownMenu shown = map.UnitMenu("Mine Layer 71", 33342);
    ASSERT_TRUE(map.ScriptDone());
    EXPECT_EQ(shown.state(33342) & MF_CHECKED, MF_CHECKED) << "ticked while laying";
    EXPECT_FALSE(pLayer->IsLayingMines());
    EXPECT_TRUE(view.m_bMinesMode && view.m_bMinesAwaitLayer);

    // From the Actions menu: the layer clicked, then the point.
    map.Click(Qt::Key_Escape);
    map.Command(ID_ACTIONS_DEPLOY_MINES);
    ASSERT_TRUE(view.m_bMinesMode && view.m_bMinesAwaitLayer);
    map.Press(map.OnPicture(pLayer));
    map.Release(map.OnPicture(pLayer));
    CViewShell::Spin();
    EXPECT_EQ(view.m_nMinesLayer, map.UnitIndex("Mine Layer 71"));
    ClickAt(map, fTargets[1][0], fTargets[1][1]);
    EXPECT_TRUE(pLayer->IsLayingMines());
    EXPECT_NEAR(pMines->m_fTargetX, fTargets[1][0], 2.0f);
    EXPECT_NEAR(pMines->m_fTargetY, fTargets[1][1], 2.0f);
}

namespace
{
// The centres, in client pixels east of the unit, of the runs of pixels
// along its row that differ between the two pictures; the unit's own
// picture (the first dNear pixels) left out.
std::vector<double> RunsEastOf(CPopupMap& map, const CUnit* pUnit, const QImage& with, const QImage& without,
                               double dNear)
{
    const QPointF at = map.ClientOf(pUnit->m_fX, pUnit->m_fY);
    const int x0 = static_cast<int>(std::lround(at.x()));
    const int y = static_cast<int>(std::lround(at.y()));
    std::vector<double> centres;
    int nFirst = -1;
    int nLast = -1;
    for (int x = x0 + static_cast<int>(dNear); x < with.width(); ++x)
    {
        if (with.pixel(x, y) == without.pixel(x, y))
            continue;
        if (nLast >= 0 && x - nLast > 2)
        {
            centres.push_back((nFirst + nLast) / 2.0 - x0);
            nFirst = -1;
        }
        if (nFirst < 0)
            nFirst = x;
        nLast = x;
    }
    if (nFirst >= 0)
        centres.push_back((nFirst + nLast) / 2.0 - x0);
    return centres;
}
}  // namespace

TEST(ViewMapCommands, TheMineLayersCirclesAreTheEdgesOfWhereItLays)
{
    CPopupMap map("view-mine-circles");
    START_DEMO(map, true);
    map.ShowLevels(TRUE, FALSE);
    CUnit* pLayer = map.Unit("Mine Layer 71");
    ASSERT_NE(pLayer, nullptr);
    auto* pMines = dynamic_cast<CUCapMineLayer*>(pLayer->FindCapability(VCAP_MINE_LAYER));
    auto* pKit = dynamic_cast<CVCapMineLayer*>(
        map.Doc().GetDatabase()->GetVehicle(pLayer->m_nVehicle)->FindCapability(VCAP_MINE_LAYER));
    ASSERT_NE(pMines, nullptr);
    ASSERT_NE(pKit, nullptr);
    ASSERT_TRUE(pKit->m_bUseMinRange) << "the demo's layer keeps a minimum range";

    // As far in as the layer's whole reach east of it stays in the window.
    CKDRView& view = map.View();
    ASSERT_TRUE(view.SetZoom(CKDRGameMap::kZoomToMinimum, FALSE) || view.GetZoom() == CKDRGameMap::kMinZoom);
    const int nWidth = map.Paint().width();
    auto reachEnd = [&]
    {
        map.CentreOn(pLayer->m_fX, pLayer->m_fY);
        return map.ClientOf(pLayer->m_fX + static_cast<float>(pKit->GetMaxReach()) + 40.0f, pLayer->m_fY).x();
    };
    for (int i = 0; i < 4 && view.SetZoom(1, FALSE); ++i)
        if (reachEnd() >= nWidth)
        {
            view.SetZoom(-1, FALSE);
            break;
        }
    ASSERT_LT(reachEnd(), nWidth);
    const double dPixelsPerMetre =
        (map.ClientOf(pLayer->m_fX + 100.0f, pLayer->m_fY).x() - map.ClientOf(pLayer->m_fX, pLayer->m_fY).x()) / 100.0;

    // The circles drawn while the layer is chosen for Deploy Mines, as
    // runs of changed pixels on its row.
    auto circles = [&]
    {
        map.Click(Qt::Key_Escape);
        map.CentreOn(pLayer->m_fX, pLayer->m_fY);
        const QImage idle = map.Paint();
        map.UnitMenu("Mine Layer 71", 33342);
        EXPECT_TRUE(map.ScriptDone());
        EXPECT_TRUE(view.m_bMinesMode && !view.m_bMinesAwaitLayer);
        return RunsEastOf(map, pLayer, map.Paint(), idle, 4.0);
    };
    const std::vector<double> rings = circles();
    ASSERT_GE(rings.size(), 2u) << "the reach and the minimum reach";
    const double dOuter = rings.back();
    const double dInner = rings[rings.size() - 2];
    EXPECT_NEAR(dOuter, pKit->GetMaxReach() * dPixelsPerMetre, 2.0);
    EXPECT_NEAR(dInner, pKit->GetMinReach() * dPixelsPerMetre, 2.0);

    // Clicks three pixels either side of each circle: laid inside the
    // ring, refused outside it.
    const struct
    {
        const char* what;
        double dPixels;
        bool bLaid;
    } probes[] = {
        {"inside the reach", dOuter - 3.0, true},
        {"beyond the reach", dOuter + 3.0, false},
        {"beyond the minimum", dInner + 3.0, true},
        {"within the minimum", dInner - 3.0, false},
    };
    for (const auto& p : probes)
    {
        circles();
        const QPointF at = map.ClientOf(pLayer->m_fX, pLayer->m_fY);
        map.Press(QPointF(std::round(at.x()) + p.dPixels, std::round(at.y())));
        map.Release(QPointF(std::round(at.x()) + p.dPixels, std::round(at.y())));
        CViewShell::Spin();
        EXPECT_EQ(pLayer->IsLayingMines() != FALSE, p.bLaid) << p.what;
        pMines->m_bDeploying = FALSE;
        pMines->m_fTargetX = 0.0f;
        pMines->m_fTargetY = 0.0f;
    }

    // A layer without a minimum range shows its reach alone.
    pKit->m_bUseMinRange = FALSE;
    const std::vector<double> reachOnly = circles();
    ASSERT_FALSE(reachOnly.empty());
    EXPECT_NEAR(reachOnly.back(), dOuter, 1.0);
    EXPECT_EQ(reachOnly.size(), rings.size() - 1) << "no minimum-range circle";
    map.Click(Qt::Key_Escape);
}

namespace
{
// A placement that keeps the bar widths it was asked to draw.
class CBarPlacement : public CAIOrderPlacement
{
public:
    void DrawAIOrderGraphic(CKDRGameMap*, float, float, float, float, int nKind, float fSize, float, const CString&,
                            BOOL) override
    {
        if (nKind == AIPLACE_DIRECTION)
            drawnWidths.push_back(fSize);
    }
    std::vector<float> drawnWidths;
};
}  // namespace

// The support-by-fire position of "1st Tank" is placed and drawn as a bar
// as wide as the platoon's Wedge, then as the square its fire covers.
TEST(ViewMapCommands, TheSupportByFireBarIsThePlatoonsFrontage)
{
    CPopupMap map("view-sbf-frontage");
    START_DEMO(map, true);
    CKDRDoc& doc = map.Doc();
    CHierarchyPlatoon* pPlatoon = map.Element("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const CUOrdPlatoonFormation* pFormation = pPlatoon->m_pOrders->GetFormationOrder();
    ASSERT_NE(pFormation, nullptr);
    ASSERT_EQ(pFormation->m_strTemplate, "Wedge");
    float fFrontage = 0.0f, fStandoff = 0.0f, fDepth = 0.0f;
    ASSERT_TRUE(pPlatoon->GetFormationSpacing("Wedge", fFrontage, fStandoff, fDepth, doc.GetUnits(),
                                              doc.GetDatabase()));
    ASSERT_GT(fFrontage, 0.0f);
    ASSERT_NE(fFrontage, 4.0f * static_cast<float>(pPlatoon->GetSize())) << "the frontage tells from the fallback";

    CBarPlacement placement;
    CAIEditService* pBefore = SetAIEditService(&placement);
    CUOrdAIOrderDataSBFLocation sbf;
    sbf.m_strName = "Support";
    sbf.m_bShown = TRUE;
    ASSERT_TRUE(sbf.EditOnMap(doc.GetGameMap(), doc.GetUnits(), 0, pPlatoon, 900.0f, 1700.0f));
    EXPECT_EQ(placement.m_nAIKind, AIPLACE_DIRECTION);
    EXPECT_FLOAT_EQ(placement.m_fAILimitX, fFrontage) << "the dragged bar";
    sbf.m_afPlacedPoint[0] = 900.0f;
    sbf.m_afPlacedPoint[1] = 1700.0f;
    sbf.m_bPlacedStage = TRUE;
    ASSERT_TRUE(sbf.EditOnMap(doc.GetGameMap(), doc.GetUnits(), 0, pPlatoon, 900.0f, 1700.0f));
    EXPECT_EQ(placement.m_nAIKind, AIPLACE_SQUARE);
    EXPECT_FLOAT_EQ(placement.m_fAILimitX,
                    pPlatoon->GetAreaSize(doc.GetUnits(), doc.GetDatabase(), kUnsetFloat, kUnsetFloat));
    sbf.Draw(doc.GetGameMap(), pPlatoon, 0, doc.GetUnits());
    ASSERT_EQ(placement.drawnWidths.size(), 1u);
    EXPECT_FLOAT_EQ(placement.drawnWidths[0], fFrontage) << "the drawn bar";
    SetAIEditService(pBefore);
}
