#pragma once
// The demo's formation templates ("Demo.frm": platoon Column, Wedge, Line
// and Vee; company Wedge and Line), its standing orders ("Demo.sop": the
// AI orders "Seize the Crossing" and "Support by Fire") and the enemy company's order "Hold the
// Saddle" (stored in "Enemy.hra"), built from the game's own classes so
// that the files are written by the Serialize routines that read them.
//
// Factors are multiples of the element's formation interval: x to the right
// of the heading, y ahead. Member 0 leads; set 1 (the dismounted teams)
// follows half an interval behind its carrier's place.

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "demo_obstacles.h"
#include "demo_terrain.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
#include "orders/NodeArray.h"
#include "orders/UnitOrderArray.h"
#include "orders/UnitOrderKinds.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace demo_orders
{
inline const char* const FORMATION_FILE = "Demo.frm";
inline const char* const SOP_FILE = "Demo.sop";
inline const char* const AI_ORDER_NAME = "Seize the Crossing";

// The place of member i (x, y in intervals) in a platoon formation.
using PlaceFn = std::function<void(int nMember, float& x, float& y)>;

// Member i > 0 stands on side (-1 left, +1 right) in rank (1, 2, ...).
inline int SideOf(int nMember) { return nMember % 2 == 1 ? -1 : 1; }
inline int RankOf(int nMember) { return (nMember + 1) / 2; }

inline CFormationPlatoonTemplate* MakePlatoonTemplate(const char* pszName, const char* pszIcon, const PlaceFn& place)
{
    auto* pTemplate = new CFormationPlatoonTemplate;
    pTemplate->m_strName = pszName;
    pTemplate->m_strIconName = pszIcon;
    for (int i = 0; i < FORMATION_SLOTS; ++i)
    {
        float x = 0.0f;
        float y = 0.0f;
        place(i, x, y);
        pTemplate->m_afSet0X[i] = x;
        pTemplate->m_afSet0Y[i] = y;
        pTemplate->m_afSet1X[i] = x;
        pTemplate->m_afSet1Y[i] = y - 0.5f;
    }
    return pTemplate;
}

// A company formation: platoon i takes position i (the first ten), each
// platoon in the named platoon formation; the third value is the direction
// in which platoons that share a position are stacked.
inline CFormationCompanyTemplate* MakeCompanyTemplate(const char* pszName, const char* pszIcon,
                                                      const char* pszPlatoonFormation, const PlaceFn& place)
{
    auto* pTemplate = new CFormationCompanyTemplate;
    pTemplate->m_strName = pszName;
    pTemplate->m_strIconName = pszIcon;
    for (int i = 0; i < FORMATION_SLOTS; ++i)
    {
        float x = 0.0f;
        float y = 0.0f;
        place(i, x, y);
        pTemplate->m_afSet0X[i] = pTemplate->m_afSet1X[i] = x;
        pTemplate->m_afSet0Y[i] = pTemplate->m_afSet1Y[i] = y;
    }
    for (int k = 0; k < FORMATION_POSITIONS; ++k)
    {
        float x = 0.0f;
        float y = 0.0f;
        place(k, x, y);
        // Company positions lie three platoon intervals apart.
        CFormationCompanyTemplate::Position position;
        position.fX = 3.0f * x;
        position.fY = 3.0f * y;
        position.fThird = static_cast<float>(std::atan2(x, y == 0.0f && x == 0.0f ? 1.0f : y));
        pTemplate->m_set0Positions[k] = position;
        position.fY -= 1.5f;
        pTemplate->m_set1Positions[k] = position;
    }
    for (int i = 0; i < FORMATION_SLOTS; ++i)
    {
        pTemplate->m_anSet0Position[i] = i % FORMATION_POSITIONS;
        pTemplate->m_astrSet0Formation[i] = pszPlatoonFormation;
        pTemplate->m_anSet1Position[i] = i % FORMATION_POSITIONS;
        pTemplate->m_astrSet1Formation[i] = "Column";
    }
    return pTemplate;
}

inline void BuildTemplates(CFormationTemplateArray& templates)
{
    const PlaceFn column = [](int i, float& x, float& y)
    {
        x = 0.0f;
        y = -static_cast<float>(i);
    };
    const PlaceFn wedge = [](int i, float& x, float& y)
    {
        x = static_cast<float>(SideOf(i) * RankOf(i));
        y = -static_cast<float>(RankOf(i));
    };
    const PlaceFn line = [](int i, float& x, float& y)
    {
        x = static_cast<float>(SideOf(i) * RankOf(i));
        y = 0.0f;
    };
    const PlaceFn vee = [](int i, float& x, float& y)
    {
        x = static_cast<float>(SideOf(i) * RankOf(i));
        y = static_cast<float>(RankOf(i));
    };
    templates.Add(MakePlatoonTemplate("Column", "Formation Column Red", column));
    templates.Add(MakePlatoonTemplate("Wedge", "Formation Wedge Red", wedge));
    templates.Add(MakePlatoonTemplate("Line", "Formation Line Red", line));
    templates.Add(MakePlatoonTemplate("Vee", "Formation Vee Red", vee));
    templates.Add(MakeCompanyTemplate("Wedge", "Formation Wedge Red", "Wedge", wedge));
    templates.Add(MakeCompanyTemplate("Line", "Formation Line Red", "Line", line));
    templates.m_strFileName = FORMATION_FILE;
}

// A hierarchy order that hands one order down to the acting element's
// force (no force named: the element itself), lending it the named items.
inline CUOrdAIHierarchyOrder* HandDown(CUnitOrder* pOrder, std::initializer_list<const char*> items)
{
    auto* pHierarchyOrder = new CUOrdAIHierarchyOrder;
    delete pHierarchyOrder->m_pContained;
    pHierarchyOrder->m_pContained = pOrder;
    pHierarchyOrder->m_dwContainedType = pOrder->GetOrderType();
    for (const char* item : items)
        pHierarchyOrder->m_astrDataNames.Add(item);
    return pHierarchyOrder;
}

// The element's distance from the named objective, in metres, at or below.
inline CConditionDistance* WithinOf(const char* objective, float fMetres)
{
    auto* pNear = new CConditionDistance;
    pNear->m_astrDataNames.Add(objective);
    pNear->m_dwRelation = RELATION_LESS | RELATION_EQUAL;
    pNear->m_fDistance = fMetres / 10.0f;  // the field counts tens of metres
    return pNear;
}

inline CUOrdAIOrderDataObjective* MakeObjective(const char* name, const char* text, int nCentreX, int nCentreY,
                                                int nHalf)
{
    auto* pObjective = new CUOrdAIOrderDataObjective;
    pObjective->m_strName = name;
    pObjective->m_strObjectiveText = text;
    pObjective->m_nLeft = nCentreX - nHalf;
    pObjective->m_nTop = nCentreY - nHalf;
    pObjective->m_nRight = nCentreX + nHalf;
    pObjective->m_nBottom = nCentreY + nHalf;
    pObjective->m_nAreaWidth = pObjective->m_nAreaHeight = 2 * nHalf;
    return pObjective;
}

inline CUOrdAIOrderDataFormation* MakeFormation(const char* name, const char* formation)
{
    auto* pFormation = new CUOrdAIOrderDataFormation;
    pFormation->m_strName = name;
    pFormation->m_bEditable = TRUE;
    pFormation->m_strPlatoonFormation = formation;
    pFormation->m_strCompanyFormation = formation;
    return pFormation;
}

inline CUOrdAIOrderDataRoute* MakeRoute(const char* name, std::initializer_list<const char*> references)
{
    auto* pRoute = new CUOrdAIOrderDataRoute;
    pRoute->m_strName = name;
    pRoute->m_bCalculate = TRUE;
    for (const char* reference : references)
        pRoute->m_astrReferencedNames.Add(reference);
    return pRoute;
}

inline const char* const CROSSING = "Crossing";
constexpr int kCrossingX = 2900;
constexpr float kMoveOutMetres = 100.0f;
constexpr float kAssaultMetres = 30.0f;
constexpr float kAssaultOvershoot = 40.0f;

// "Seize the Crossing": in the travel formation along the route to the
// objective on the road's saddle ("Move Out", until 100 m short of it),
// then sprint, face it and put the teams down ("Assault", until 30 m).
// Aborted below half strength.
inline CUOrdAIOrder* BuildSeizeTheCrossing()
{
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = AI_ORDER_NAME;
    pOrder->m_strText2 = "Seize the river crossing on the road's saddle.";
    pOrder->m_nEchelonMask = FORMATION_LEVEL_PLATOON | FORMATION_LEVEL_COMPANY;
    pOrder->m_nCategoryMask = -1;

    CUOrdAIOrderDataObjective* pObjective =
        MakeObjective(CROSSING, "Crossing", kCrossingX, static_cast<int>(demo_terrain::kSaddleY), 150);
    pObjective->m_strDescription = "The crossing to seize.";
    pObjective->m_strPrompt = "Draw the objective around the crossing.";
    pObjective->m_bEditable = pObjective->m_bShown = TRUE;
    pOrder->m_pData->Add(pObjective);
    pOrder->m_pData->Add(MakeFormation("Travel Formation", "Wedge"));
    pOrder->m_pData->Add(MakeFormation("Narrow Formation", "Column"));
    auto* pMode = new CUOrdAIOrderDataModeOfTravel;
    pMode->m_strName = "Mode Of Travel";
    pMode->m_bEditable = TRUE;
    pOrder->m_pData->Add(pMode);
    // Where the route ends: the platoon's slots trail its lead, so the lead
    // drives on past the crossing to bring the platoon onto it.
    auto* pEnd = new CUOrdAIOrderDataORP;
    pEnd->m_strName = "Assault Position";
    pEnd->m_bShown = TRUE;
    pEnd->m_fPointX = static_cast<float>(kCrossingX) + kAssaultOvershoot;
    pEnd->m_fPointY = static_cast<float>(demo_terrain::kSaddleY);
    pOrder->m_pData->Add(pEnd);
    CUOrdAIOrderDataRoute* pRoute =
        MakeRoute("Route", {CROSSING, "Assault Position", "Travel Formation", "Mode Of Travel"});
    // The player may keep the platoon's own path instead ("Use Current Path").
    pRoute->m_bEditable = TRUE;
    pOrder->m_pData->Add(pRoute);

    auto* pMoveOut = new CUOrdAIOrderPhase;
    pMoveOut->m_strName = "Move Out";
    pMoveOut->m_strText = "Moving to the crossing in wedge.";
    pMoveOut->m_pStartOrders->Add(HandDown(new CUOrdPlatoonFormation, {"Travel Formation"}));
    pMoveOut->m_pStartOrders->Add(HandDown(new CUOrdAssignPath, {"Route"}));
    pMoveOut->m_pConditions->Add(WithinOf(CROSSING, kMoveOutMetres));
    pOrder->m_pPhases->Add(pMoveOut);

    auto* pAssault = new CUOrdAIOrderPhase;
    pAssault->m_strName = "Assault";
    pAssault->m_strText = "Sprinting onto the crossing.";
    pAssault->m_pStartOrders->Add(new CUOrdToggleOrder(8));
    pAssault->m_pStartOrders->Add(HandDown(new CUOrdOrientDirection, {CROSSING}));
    pAssault->m_pStartOrders->Add(new CUOrdDismount);
    pAssault->m_pConditions->Add(WithinOf(CROSSING, kAssaultMetres));
    pOrder->m_pPhases->Add(pAssault);

    auto* pHalf = new CConditionForcePercentage;
    pHalf->m_nPercent = 50;
    pOrder->m_pFailureConditions->Add(pHalf);
    return pOrder;
}

// "Hold the Saddle", the enemy company's order from the start: "Watch"
// the road west of the saddle until friendly vehicles are seen in the box
// there, "Defend" it (support-by-fire positions; "Red Tank", the support
// force of a breach division, goes to its own support-by-fire location and
// suppresses the road's western approach), and once "A Company" is down to
// half "Counterattack": "Red Mech", the breach force with the engineers,
// drives to a rally point north of the friendly mine field while "Red
// Tank" fires beyond it, then "Breach" the field through the lanes laid
// across the author's obstacle line and drive on towards Kedravin. Worn
// down to four vehicles the company gives the mission up and falls back
// behind the ridge. The order is current when the mission opens and never started:
// "Watch" has step orders only, and the items to calculate are worked out
// on the second pass of play.
inline const char* const HOLD_ORDER_NAME = "Hold the Saddle";
constexpr int kApproachX = 2450;
constexpr int kApproachY = 1830;
constexpr int kRallyX = 3450;
constexpr int kRallyY = 1900;
constexpr int kFallBackPercent = 25;

// The breach division's groups as a hierarchy order's force type names
// them (its encoding, UOrdAIOrder.h): 0x8 the breach force, 0x4 the support
// force; as a condition's force kinds the breach force is 0x4.
constexpr int kBreachForceType = 0x8;
constexpr int kSupportForceType = 0x4;
constexpr DWORD kBreachForceKinds = 0x4;
constexpr int kBreachDivisionMode = 0x4;
constexpr int kAssaultGroup = 2;  // index of the third group

inline const char* const DIVIDE_FORCE = "Divide Force";
inline const char* const ROAD_WEST = "Road West";
inline const char* const SUPPORT_POSITION = "Support Position";
inline const char* const BREACH_LINE = "Breach Line";
inline const char* const BREACH_RALLY = "Breach Rally";
inline const char* const BREACH_LANES = "Breach Lanes";
inline const char* const BREACH_ROUTE = "Breach Route";
inline const char* const KEDRAVIN_ROAD = "Kedravin Road";
// The friendly company whose losses start the counterattack, and how far.
inline const char* const COUNTERATTACK_ON = "A Company";
constexpr int kCounterattackPercent = 50;

// The obstacle line runs along the friendly mine field north of the lake
// (demo_obstacles.h); the breach rally point lies 140 m north of its
// middle, the lanes' near ends 100 m. Beyond the field the breach force
// turns west, short of the wire, for the road to Kedravin.
constexpr float kBreachRallyNorth = 140.0f;
constexpr float kBreachThroughSouth = 80.0f;
constexpr float kKedravinRoadX = 1450.0f;
constexpr float kKedravinRoadY = 1240.0f;
constexpr float kLanesReachedMetres = 60.0f;
constexpr float kKedravinReachedMetres = 100.0f;
// What "Red Tank" fires at while the field is breached: the ground south
// of it, where the friendly side would come to stop the breach.
constexpr float kBreachFireSouth = 200.0f;
constexpr float kBreachFireRange = 200.0f;

// A hierarchy order handing one order down to one group of the division.
inline CUOrdAIHierarchyOrder* HandDownTo(int nForceType, CUnitOrder* pOrder, std::initializer_list<const char*> items)
{
    CUOrdAIHierarchyOrder* pHierarchyOrder = HandDown(pOrder, items);
    pHierarchyOrder->m_nForceType = nForceType;
    return pHierarchyOrder;
}

// The breach force's distance from the named item, in metres, at or below.
inline CConditionDistance* BreachForceWithinOf(const char* item, float fMetres)
{
    CConditionDistance* pNear = WithinOf(item, fMetres);
    pNear->m_astrDataNames.InsertAt(0, DIVIDE_FORCE);
    pNear->m_dwForceKinds = kBreachForceKinds;
    return pNear;
}

// The items the defence and the counterattack work with.
inline void AddSaddleBreachData(CUOrdAIOrder& order)
{
    auto* pDivide = new CUOrdAIOrderDataDivideForce;
    pDivide->m_strName = DIVIDE_FORCE;
    pDivide->m_bCalculate = TRUE;
    pDivide->m_nDivisionMode = kBreachDivisionMode;
    // No assault group: the platoon without engineers supports.
    pDivide->m_abNoGroup[kAssaultGroup] = TRUE;
    order.m_pData->Add(pDivide);

    order.m_pData->Add(MakeObjective(ROAD_WEST, "Road West", kApproachX, kApproachY, 150));

    // The help map's group behind the crest, else positions of its own
    // facing the road.
    auto* pSupport = new CUOrdAIOrderDataSBFLocation;
    pSupport->m_strName = SUPPORT_POSITION;
    pSupport->m_bCalculate = TRUE;
    pSupport->m_astrReferencedNames.Add(DIVIDE_FORCE);
    pSupport->m_astrReferencedNames.Add(ROAD_WEST);
    order.m_pData->Add(pSupport);

    const float fFieldX = demo_obstacles::kMineFieldX;
    const float fFieldY = demo_obstacles::kMineFieldY;
    const int nHalfLength = demo_obstacles::kMineFieldLength / 2;
    auto* pLine = new CUOrdAIOrderDataObstacleLine;
    pLine->m_strName = BREACH_LINE;
    pLine->m_bShown = TRUE;  // placed by the author
    pLine->m_bCalculate = TRUE;
    pLine->m_nX1 = static_cast<int>(fFieldX) - nHalfLength;
    pLine->m_nY1 = static_cast<int>(fFieldY);
    pLine->m_nX2 = static_cast<int>(fFieldX) + nHalfLength;
    pLine->m_nY2 = static_cast<int>(fFieldY);
    pLine->m_dwObstacleTypes = 1;  // mines
    order.m_pData->Add(pLine);

    auto* pRally = new CUOrdAIOrderDataORP;
    pRally->m_strName = BREACH_RALLY;
    pRally->m_bShown = TRUE;
    pRally->m_fPointX = fFieldX;
    pRally->m_fPointY = fFieldY + kBreachRallyNorth;
    order.m_pData->Add(pRally);

    auto* pLanes = new CUOrdAIOrderDataBreachLane;
    pLanes->m_strName = BREACH_LANES;
    pLanes->m_bCalculate = TRUE;
    pLanes->m_astrReferencedNames.Add(DIVIDE_FORCE);
    pLanes->m_astrReferencedNames.Add(BREACH_LINE);
    pLanes->m_astrReferencedNames.Add(BREACH_RALLY);
    order.m_pData->Add(pLanes);

    order.m_pData->Add(MakeFormation("Breach Formation", "Column"));
    order.m_pData->Add(MakeRoute(BREACH_ROUTE, {BREACH_RALLY, "Breach Formation"}));
    CUOrdAIOrderDataObjective* pKedravin = MakeObjective(
        KEDRAVIN_ROAD, "Kedravin", static_cast<int>(kKedravinRoadX), static_cast<int>(kKedravinRoadY), 100);
    order.m_pData->Add(pKedravin);
}

inline CUOrdAIOrderPhase* MakeSaddleWatch()
{
    auto* pWatch = new CUOrdAIOrderPhase;
    pWatch->m_strName = "Watch";
    pWatch->m_strText = "Watching the road west of the saddle.";
    auto* pFace = new CUOrdAIOrderPhaseOrder;
    pFace->m_strName = "Face West";
    pFace->m_bOnce = TRUE;
    auto* pOrient = new CUOrdOrientDirection;
    pOrient->m_fTargetX = static_cast<float>(kApproachX);
    pOrient->m_fTargetY = static_cast<float>(kApproachY);
    pFace->m_pOrders->Add(pOrient);
    pWatch->m_pStepOrders->Add(pFace);
    auto* pSeen = new CConditionEventBox;
    pSeen->m_strAreaName = "West Of The Saddle";
    pSeen->m_nX1 = kApproachX - 250;
    pSeen->m_nY1 = kApproachY - 250;
    pSeen->m_nX2 = kApproachX + 250;
    pSeen->m_nY2 = kApproachY + 250;
    pSeen->m_bDetect = TRUE;
    pSeen->m_nThreshold = 1;
    pSeen->m_dwRelation = RELATION_GREATER | RELATION_EQUAL;
    pWatch->m_pConditions->Add(pSeen);
    return pWatch;
}

inline CUOrdAIOrderPhase* MakeSaddleDefend()
{
    auto* pDefend = new CUOrdAIOrderPhase;
    pDefend->m_strName = "Defend";
    pDefend->m_strText = "Defending the saddle.";
    pDefend->m_pStartOrders->Add(new CUOrdPlatoonFormation(CString(SBF_DEFENSE_NAME)));
    auto* pSuppress = new CUOrdSuppress;
    pSuppress->m_fTargetX = static_cast<float>(kApproachX);
    pSuppress->m_fTargetY = static_cast<float>(kApproachY);
    pSuppress->m_fRange = 150.0f;
    pDefend->m_pStartOrders->Add(pSuppress);
    // The support force to its own positions (a help-map position is taken
    // by the defence's placement above), suppressing its engagement area.
    pDefend->m_pStartOrders->Add(HandDownTo(kSupportForceType, new CUOrdAssignPath, {SUPPORT_POSITION}));
    pDefend->m_pStartOrders->Add(HandDownTo(kSupportForceType, new CUOrdSuppress, {SUPPORT_POSITION}));
    auto* pHalf = new CConditionForcePercentage;
    pHalf->m_strForceName = COUNTERATTACK_ON;
    pHalf->m_nPercent = kCounterattackPercent;
    pDefend->m_pConditions->Add(pHalf);
    return pDefend;
}

inline CUOrdAIOrderPhase* MakeSaddleCounterattack()
{
    auto* pCounter = new CUOrdAIOrderPhase;
    pCounter->m_strName = "Counterattack";
    pCounter->m_strText = "Counterattacking towards the mine field north of the lake.";
    auto* pFire = new CUOrdSuppress;
    pFire->m_fTargetX = demo_obstacles::kMineFieldX;
    pFire->m_fTargetY = demo_obstacles::kMineFieldY - kBreachFireSouth;
    pFire->m_fRange = kBreachFireRange;
    pCounter->m_pStartOrders->Add(HandDownTo(kSupportForceType, pFire, {}));
    pCounter->m_pStartOrders->Add(HandDownTo(kBreachForceType, new CUOrdPlatoonFormation, {"Breach Formation"}));
    pCounter->m_pStartOrders->Add(HandDownTo(kBreachForceType, new CUOrdAssignPath, {BREACH_ROUTE}));
    pCounter->m_pConditions->Add(BreachForceWithinOf(BREACH_LANES, kLanesReachedMetres));
    return pCounter;
}

inline CUOrdAIOrderPhase* MakeSaddleBreach()
{
    auto* pBreach = new CUOrdAIOrderPhase;
    pBreach->m_strName = "Breach";
    pBreach->m_strText = "Breaching the mine field towards Kedravin.";
    // Through the first lane, on the breach point, and on west beyond the
    // field.
    auto* pThrough = new CUOrdAssignPath;
    const float fFieldX = demo_obstacles::kMineFieldX;
    const float fFieldY = demo_obstacles::kMineFieldY;
    pThrough->m_pPath->AddNode(fFieldX, fFieldY + kBreachRallyNorth);
    pThrough->m_pPath->AddNode(fFieldX, fFieldY);
    pThrough->m_pPath->AddNode(fFieldX, fFieldY - kBreachThroughSouth);
    pThrough->m_pPath->AddNode(kKedravinRoadX, kKedravinRoadY);
    pBreach->m_pStartOrders->Add(HandDownTo(kBreachForceType, pThrough, {}));
    pBreach->m_pConditions->Add(BreachForceWithinOf(KEDRAVIN_ROAD, kKedravinReachedMetres));
    return pBreach;
}

// Worn down, the company gives the mission up and falls back.
inline void AddSaddleFallBack(CUOrdAIOrder& order)
{
    CUOrdAIOrderDataObjective* pRally = MakeObjective("Rally Point", "Rally", kRallyX, kRallyY, 100);
    pRally->m_bCalculate = TRUE;
    order.m_pData->Add(pRally);
    order.m_pData->Add(MakeFormation("Fall Back Formation", "Column"));
    order.m_pData->Add(MakeRoute("Fall Back Route", {"Rally Point", "Fall Back Formation"}));
    // The company counts eighteen (ten vehicles, eight teams): below 25 %
    // it is down to four.
    auto* pWorn = new CConditionForcePercentage;
    pWorn->m_nPercent = kFallBackPercent;
    order.m_pFailureConditions->Add(pWorn);
    order.m_pFailureOrders->Add(HandDown(new CUOrdAssignPath, {"Fall Back Route"}));
}

inline CUOrdAIOrder* BuildHoldTheSaddle()
{
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = HOLD_ORDER_NAME;
    pOrder->m_nEchelonMask = FORMATION_LEVEL_PLATOON | FORMATION_LEVEL_COMPANY;
    pOrder->m_nCategoryMask = -1;
    AddSaddleFallBack(*pOrder);
    AddSaddleBreachData(*pOrder);
    pOrder->m_pPhases->Add(MakeSaddleWatch());
    pOrder->m_pPhases->Add(MakeSaddleDefend());
    pOrder->m_pPhases->Add(MakeSaddleCounterattack());
    pOrder->m_pPhases->Add(MakeSaddleBreach());
    return pOrder;
}

// "Support by Fire", in the player's mission list: the platoon drives to
// the support-by-fire position placed on the map ("Move To Position",
// until its vehicles stand about it, their middle within 100 m), then faces and suppresses the area placed with it
// ("Suppress"). The author's values put it just inside the long wood's
// eastern edge, north of the road, where the trees hide it from the
// saddle, firing at the road's western approach to the saddle.
inline const char* const SBF_ORDER_NAME = "Support by Fire";
inline const char* const SBF_POSITION = "SBF Position";
constexpr float kSbfPointX = 1100.0f;
constexpr float kSbfPointY = 1780.0f;
constexpr float kSbfFacing = 1.53f;  // radians: east, at the area
constexpr float kSbfAreaHalf = 150.0f;
constexpr float kSbfReachedMetres = 100.0f;

inline CUOrdAIOrder* BuildSupportByFire()
{
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = SBF_ORDER_NAME;
    pOrder->m_strText2 = "Support the attack by fire from a position on the map.";
    pOrder->m_nEchelonMask = FORMATION_LEVEL_PLATOON;
    pOrder->m_nCategoryMask = -1;

    CUOrdAIOrderDataObjective* pObjective =
        MakeObjective("Objective", "Objective", kApproachX, kApproachY, static_cast<int>(kSbfAreaHalf));
    pObjective->m_strDescription = "What the fire supports.";
    pObjective->m_strPrompt = "Draw the objective.";
    pObjective->m_bEditable = pObjective->m_bShown = TRUE;
    pOrder->m_pData->Add(pObjective);

    auto* pLocation = new CUOrdAIOrderDataSBFLocation;
    pLocation->m_strName = SBF_POSITION;
    pLocation->m_strDescription = "Where the platoon fires from, and the area it suppresses.";
    pLocation->m_strPrompt = "Place the support-by-fire position, then its engagement area.";
    pLocation->m_bEditable = pLocation->m_bShown = pLocation->m_bCalculate = TRUE;
    pLocation->m_afPlacedPoint[0] = kSbfPointX;
    pLocation->m_afPlacedPoint[1] = kSbfPointY;
    pLocation->m_afPlacedPoint[2] = kSbfFacing;
    pLocation->m_afPlacedArea[0] = static_cast<float>(kApproachX);
    pLocation->m_afPlacedArea[1] = static_cast<float>(kApproachY);
    pLocation->m_afPlacedArea[2] = kSbfAreaHalf;
    pLocation->m_astrReferencedNames.Add("Objective");
    pLocation->m_astrReferencedNames.Add("Mode Of Travel");
    pOrder->m_pData->Add(pLocation);

    auto* pMode = new CUOrdAIOrderDataModeOfTravel;
    pMode->m_strName = "Mode Of Travel";
    pMode->m_bEditable = TRUE;
    pOrder->m_pData->Add(pMode);

    auto* pMove = new CUOrdAIOrderPhase;
    pMove->m_strName = "Move To Position";
    pMove->m_strText = "Moving to the support-by-fire position.";
    pMove->m_pStartOrders->Add(HandDown(new CUOrdAssignPath, {SBF_POSITION}));
    pMove->m_pConditions->Add(WithinOf(SBF_POSITION, kSbfReachedMetres));
    pOrder->m_pPhases->Add(pMove);

    auto* pFire = new CUOrdAIOrderPhase;
    pFire->m_strName = "Suppress";
    pFire->m_strText = "Suppressing the engagement area.";
    pFire->m_pStartOrders->Add(HandDown(new CUOrdOrientDirection, {SBF_POSITION}));
    pFire->m_pStartOrders->Add(HandDown(new CUOrdSuppress, {SBF_POSITION}));
    pOrder->m_pPhases->Add(pFire);
    return pOrder;
}

inline void BuildStandingOrders(CUnitOrderArray& orders)
{
    orders.Add(BuildSeizeTheCrossing());
    orders.Add(BuildSupportByFire());
}
}  // namespace demo_orders
