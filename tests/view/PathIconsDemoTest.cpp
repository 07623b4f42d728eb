// The icons of the orders a path's nodes carry, in paints of the demo map:
// the formation Tank 22's route gives "2nd Tank", the sprint of "1st Tank"'s
// second node, and the start time an enemy platoon's stop waits for.
#include "ViewDemoMap.h"

#include "hierarchy/HierarchyPlatoon.h"
#include "orders/NodeArray.h"
#include "orders/NodeOrder.h"
#include "units/UnitArray.h"

namespace
{
// The demo bitmaps' colours of the icons looked for.
constexpr QRgb kFormationRed = 0xD71E1E;  // RGB(215, 30, 30)
constexpr QRgb kSprintPurple = 0x8C28AA;  // RGB(140, 40, 170)
constexpr QRgb kClockFace = 0xFFFFFF;

// Pixels of the colour within nHalf client pixels of the point.
int CountAround(const QImage& image, QPointF at, QRgb colour, int nHalf)
{
    int nCount = 0;
    const QPoint centre = at.toPoint();
    for (int y = centre.y() - nHalf; y <= centre.y() + nHalf; ++y)
        for (int x = centre.x() - nHalf; x <= centre.x() + nHalf; ++x)
            nCount += image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == colour ? 1 : 0;
    return nCount;
}

// The node of a path that carries an order of the type.
const CNode* NodeWith(const CNodeArray* pPath, UINT nType)
{
    for (int i = 0; pPath != nullptr && i < pPath->GetSize(); ++i)
    {
        if (pPath->GetAt(i)->m_pOrders->FindOfType(nType) != nullptr)
            return pPath->GetAt(i);
    }
    return nullptr;
}
}  // namespace

// With View/Options' "Show All Paths" the own units' and platoons' paths
// show their nodes' orders: Tank 22's route its Line, "1st Tank"'s path its
// sprint. Each icon is looked for at its node, against the same view with
// the paths hidden.
TEST(PathIconsDemo, ShownPathsCarryTheirFormationAndToggleIcons)
{
    CDemoMap map("path-icons");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    view.m_bShowVehicles = TRUE;
    view.m_bShowPlatoons = TRUE;
    CKDRUnits* pUnits = map.Doc().GetUnits();
    CUnit* pLead = nullptr;
    for (int i = 0; i < pUnits->m_pOwnUnits->GetSize(); ++i)
    {
        if (pUnits->m_pOwnUnits->GetAt(i)->m_strName == "Tank 22")
            pLead = pUnits->m_pOwnUnits->GetAt(i);
    }
    ASSERT_NE(pLead, nullptr);
    CHierarchyPlatoon* pPlatoon = pUnits->FindElementByName("1st Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const CNode* pLine = NodeWith(pLead->m_pPath, NORD_FORMATION);
    const CNode* pSprint = NodeWith(pPlatoon->m_pPath, NORD_TOGGLE);
    ASSERT_NE(pLine, nullptr) << "Tank 22's route gives the line";
    ASSERT_NE(pSprint, nullptr) << "1st Tank's path sprints";

    const struct
    {
        const char* pszWhat;
        const CNode* pNode;
        QRgb colour;
    } icons[] = {{"formation", pLine, kFormationRed}, {"sprint toggle", pSprint, kSprintPurple}};
    for (const auto& icon : icons)
    {
        SCOPED_TRACE(icon.pszWhat);
        map.CentreOn(icon.pNode->m_fX, icon.pNode->m_fY);
        view.m_bShowAllPaths = FALSE;
        const int nHidden = CountAround(map.Paint(), map.ClientOf(icon.pNode->m_fX, icon.pNode->m_fY), icon.colour, 12);
        view.m_bShowAllPaths = TRUE;
        const int nShown = CountAround(map.Paint(), map.ClientOf(icon.pNode->m_fX, icon.pNode->m_fY), icon.colour, 12);
        EXPECT_GT(nShown, nHidden + 10) << "hidden " << nHidden << ", shown " << nShown;
    }
}

// An enemy platoon's stop holds until a start time: shown as the edited
// path (as the element menu's Path Edit shows one), its node wears the
// clock over its stop.
TEST(PathIconsDemo, AStopWaitingForAStartTimeShowsTheClock)
{
    CDemoMap map("path-icons-start");
    START_DEMO(map, true);
    CKDRView& view = map.View();
    CHierarchyPlatoon* pPlatoon = map.Doc().GetUnits()->FindElementByName("Red Tank");
    ASSERT_NE(pPlatoon, nullptr);
    const CNode* pWaiting = NodeWith(pPlatoon->m_pPath, NORD_START_TIME);
    ASSERT_NE(pWaiting, nullptr) << "the enemy's stop waits for a start time";
    map.CentreOn(pWaiting->m_fX, pWaiting->m_fY);
    const QPointF at = map.ClientOf(pWaiting->m_fX, pWaiting->m_fY);
    const int nBefore = CountAround(map.Paint(), at, kClockFace, 12);

    view.m_strElementPath = pPlatoon->m_strName;
    view.m_nSelKind = pPlatoon->m_nSide;
    view.m_pShownPath = new CNodeArray(*pPlatoon->m_pPath);
    view.m_bPathShown = TRUE;
    const int nShown = CountAround(map.Paint(), at, kClockFace, 12);
    // The clock's face is a white disc some twenty pixels across.
    EXPECT_GT(nShown, nBefore + 100) << "before " << nBefore << ", shown " << nShown;
}
