#pragma once
// The demo mission's operations order: "Demo.ord" names the mission and
// the briefing page "Crossing Opord.htm"; "Friendly.gra" holds the own
// overlay (the axis of advance along the road to the crossing at the ridge
// saddle, the objective ellipse round the enemy there, a phase line, their
// labels) and "Enemy.gra" the enemy's positions on the saddle with labels.
// Coordinates are picture pixels: x / 2 east, (3000 - y) / 2 down from the
// map's north edge (demo_terrain.h).

#include "orders/Order.h"
#include "platform/core/File.h"
#include "view/GraphicArray.h"

namespace demo_opord
{
const char* const kOrderFile = "Demo.ord";
const char* const kPageFile = "Crossing Opord.htm";
const char* const kFriendlyGraphics = "Friendly.gra";
const char* const kEnemyGraphics = "Enemy.gra";

const char* const kBriefing =
    "<HTML><HEAD><TITLE>Operations Order</TITLE></HEAD><BODY>\r\n"
    "<H2>OPORD 1: Crossing at Kedravin</H2>\r\n"
    "<P><B>1. Situation.</B> An enemy tank platoon and a mechanised platoon hold the saddle where the road "
    "crosses the ridge, 2 km east of the long wood. Their mortars stand behind the saddle; expect a minefield "
    "across the road there.</P>\r\n"
    "<P><B>2. Mission.</B> The company team attacks east along AXIS IRON to seize OBJ ANVIL, the saddle, and "
    "open the crossing.</P>\r\n"
    "<P><B>3. Execution.</B> Move through the wood out of the enemy's sight. 1st Tank sets the base of fire "
    "at the wood's eastern edge; 2nd Tank and the mechanised platoon cross PL BLUE on order and assault the "
    "saddle from the south. The mortars smoke the saddle as the assault leaves the wood.</P>\r\n"
    "<P><B>4. Service support.</B> The ammunition carrier follows the base of fire.</P>\r\n"
    "<P><B>5. Command.</B> Commander 66 moves with the main effort along the road.</P>\r\n"
    "</BODY></HTML>\r\n";

inline void BuildOrder(COrder& order, const char* missionName)
{
    order.m_strName = kOrderFile;
    order.m_strMissionName = missionName;
    order.m_strPageName = kPageFile;
}

inline CStrokeArray* Line(int nPenWidth, std::initializer_list<CPoint> points)
{
    auto* pLine = new CStrokeArray;
    pLine->SetPenWidth(nPenWidth);
    for (const CPoint& pt : points)
        pLine->AddPoint(pt.x, pt.y);
    return pLine;
}

inline void BuildFriendlyGraphics(CGraphicArray& graphics)
{
    graphics.m_strFileName = kFriendlyGraphics;
    // The axis follows the road from behind the wood to the saddle, with
    // an arrow head at the crossing.
    graphics.Add(Line(3, {CPoint(250, 710), CPoint(500, 720), CPoint(750, 600), CPoint(1000, 575), CPoint(1250, 590),
                          CPoint(1420, 600)}));
    graphics.Add(Line(3, {CPoint(1395, 580), CPoint(1420, 600), CPoint(1395, 620)}));
    graphics.Add(new CText("AXIS IRON", 620, 630));
    graphics.Add(new CCircle(1440, 500, 1580, 680));
    graphics.Add(new CText("OBJ ANVIL", 1510, 485));
    graphics.Add(Line(2, {CPoint(1000, 300), CPoint(990, 600), CPoint(1000, 900)}));
    graphics.Add(new CText("PL BLUE", 1000, 288));
}

inline void BuildEnemyGraphics(CGraphicArray& graphics)
{
    graphics.m_strFileName = kEnemyGraphics;
    auto* pTanks = new CRectangle(1460, 530, 1505, 660);
    pTanks->SetPenWidth(2);
    graphics.Add(pTanks);
    graphics.Add(new CText("TK PLT", 1482, 518));
    auto* pMech = new CRectangle(1510, 525, 1550, 655);
    pMech->SetPenWidth(2);
    graphics.Add(pMech);
    graphics.Add(new CText("MECH PLT", 1530, 668));
    graphics.Add(Line(2, {CPoint(1560, 560), CPoint(1560, 640)}));
    graphics.Add(new CText("MINES", 1590, 600));
}

// The briefing page; FALSE with the reason when it cannot be written.
inline BOOL WriteBriefing(const CString& dataDir, CString& errorText)
{
    try
    {
        CFile file(JoinPath(dataDir, kPageFile), CFile::modeCreate | CFile::modeWrite);
        file.Write(kBriefing, static_cast<UINT>(CString(kBriefing).GetLength()));
        file.Close();
    }
    catch (const CException& e)
    {
        errorText = e.GetErrorText();
        return FALSE;
    }
    return TRUE;
}
}  // namespace demo_opord
