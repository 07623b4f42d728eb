#pragma once
// The demo's formation templates ("Demo.frm": platoon Column, Wedge, Line
// and Vee; company Wedge and Line), its standing orders ("Demo.sop": the
// AI order "Seize the Crossing") and the enemy company's order "Hold the
// Saddle" (stored in "Enemy.hra"), built from the game's own classes so
// that the files are written by the Serialize routines that read them.
//
// Factors are multiples of the element's formation interval: x to the right
// of the heading, y ahead. Member 0 leads; set 1 (the dismounted teams)
// follows half an interval behind its carrier's place.

#include "ai/UOrdAIOrder.h"
#include "ai/UOrdAIOrderDataKinds.h"
#include "demo_terrain.h"
#include "mission/ConditionKinds.h"
#include "orders/FormationOrder.h"
#include "orders/FormationTemplateArray.h"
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
// there, "Defend" it (support-by-fire positions, suppressing the road's
// western approach) and "Fall Back" behind the ridge once the company is
// down to four vehicles. It is current when the mission opens and never
// started: "Watch" has step orders only, and the items to calculate are
// worked out on the second pass of play.
inline const char* const HOLD_ORDER_NAME = "Hold the Saddle";
constexpr int kApproachX = 2450;
constexpr int kApproachY = 1830;
constexpr int kRallyX = 3450;
constexpr int kRallyY = 1900;
constexpr int kFallBackPercent = 30;

inline CUOrdAIOrder* BuildHoldTheSaddle()
{
    auto* pOrder = new CUOrdAIOrder;
    pOrder->m_strName = HOLD_ORDER_NAME;
    pOrder->m_nEchelonMask = FORMATION_LEVEL_PLATOON | FORMATION_LEVEL_COMPANY;
    pOrder->m_nCategoryMask = -1;
    CUOrdAIOrderDataObjective* pRally = MakeObjective("Rally Point", "Rally", kRallyX, kRallyY, 100);
    pRally->m_bCalculate = TRUE;
    pOrder->m_pData->Add(pRally);
    pOrder->m_pData->Add(MakeFormation("Fall Back Formation", "Column"));
    pOrder->m_pData->Add(MakeRoute("Fall Back Route", {"Rally Point", "Fall Back Formation"}));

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
    pOrder->m_pPhases->Add(pWatch);

    auto* pDefend = new CUOrdAIOrderPhase;
    pDefend->m_strName = "Defend";
    pDefend->m_strText = "Defending the saddle.";
    pDefend->m_pStartOrders->Add(new CUOrdPlatoonFormation(CString(SBF_DEFENSE_NAME)));
    auto* pSuppress = new CUOrdSuppress;
    pSuppress->m_fTargetX = static_cast<float>(kApproachX);
    pSuppress->m_fTargetY = static_cast<float>(kApproachY);
    pSuppress->m_fRange = 150.0f;
    pDefend->m_pStartOrders->Add(pSuppress);
    // The company counts sixteen (eight vehicles, eight teams): below 30 %
    // it is down to four.
    auto* pWorn = new CConditionForcePercentage;
    pWorn->m_nPercent = kFallBackPercent;
    pDefend->m_pConditions->Add(pWorn);
    pOrder->m_pPhases->Add(pDefend);

    auto* pFallBack = new CUOrdAIOrderPhase;
    pFallBack->m_strName = "Fall Back";
    pFallBack->m_strText = "Falling back behind the ridge.";
    pFallBack->m_pStartOrders->Add(HandDown(new CUOrdAssignPath, {"Fall Back Route"}));
    pFallBack->m_pConditions->Add(WithinOf("Rally Point", 50.0f));
    pOrder->m_pPhases->Add(pFallBack);
    return pOrder;
}

inline void BuildStandingOrders(CUnitOrderArray& orders) { orders.Add(BuildSeizeTheCrossing()); }
}  // namespace demo_orders
