// The state lines of the unit windows: which lines, in which order, and
// what an enemy's window leaves out.
#include "UnitMoveTestSupport.h"

#include "platform/core/Collections.h"
#include "units/UCapKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace movetest;

namespace
{
// Looks the capability up by its type id and casts it down; dynamic_cast yields null if what is
// found is not a T, so each setup below relies on its vehicle type carrying that capability.
template <class T> T* Cap(CUnit& unit, DWORD dwType) { return dynamic_cast<T*>(unit.FindCapability(dwType)); }

// Copies the lines in list order into std::string, so that EXPECT_EQ can compare and print a whole
// window at once.
std::vector<std::string> Lines(const CStringList& list)
{
    std::vector<std::string> lines;
    for (const CString& line : list)
        lines.emplace_back(line.GetString());
    return lines;
}

// One window to check: the vehicle type and side to build, a setUp that puts the unit into a
// state, and the exact lines expected in order.
struct StatusCase
{
    const char* pszName;
    VehicleType type;
    int nSide;
    std::function<void(CUnit&)> setUp;
    std::vector<std::string> expected;
};
}  // namespace

TEST(UnitStatus, LinesFollowTheUnitsStateInOrder)
{
    // Side 1 cases are enemies: they keep a state's headline (Supressed, Breaching, Sprint) but
    // lose its figure, and standing orders vanish, as the own and enemy pairs show.
    const std::vector<StatusCase> cases = {
        {"suppression above full shows 100", kTank, 0, [](CUnit& u) { u.m_nSuppression = 150; },
         {"Supressed", "Suppression Level: 100%"}},
        {"an enemy's suppression has no figure", kTank, 1, [](CUnit& u) { u.m_nSuppression = 150; }, {"Supressed"}},
        {"MOPP 0.004 rounds down", kTank, 0,
         [](CUnit& u)
         {
             u.m_bMOPP4 = TRUE;
             // Degradation is a fraction shown as a rounded percent: 0.004 gives 0.4, shown as 0%;
             // 0.005 below gives 0.5, shown as 1%.
             u.m_fMOPPDegradation = 0.004f;
         },
         {"MOPP 4", "MOPP Degradation: 0%"}},
        {"MOPP 0.005 rounds up", kTank, 0,
         [](CUnit& u)
         {
             u.m_bMOPP4 = TRUE;
             u.m_fMOPPDegradation = 0.005f;
         },
         {"MOPP 4", "MOPP Degradation: 1%"}},
        {"an enemy dug in, suppressed and sprinting", kTank, 1,
         [](CUnit& u)
         {
             u.m_bDugIn = TRUE;
             u.m_nSuppression = 40;
             u.m_bSprint = TRUE;
             // Hold fire off, march speed and max range are all set, yet the enemy's window lists
             // only Dug In, Supressed and Sprint.
             u.m_bHoldFire = FALSE;
             u.m_bMarchSpeed = TRUE;
             u.m_fMarchSpeed = 7.0f;
             u.m_bMaxRange = TRUE;
             u.m_nMaxRange = 150;
         },
         {"Dug In", "Supressed", "Sprint"}},
        {"destroyed says only that", kTank, 0,
         [](CUnit& u)
         {
             // Every other flag set here shows that destroyed replaces all the lines, not just
             // heads them.
             u.m_bDestroyed = TRUE;
             u.m_bDugIn = TRUE;
             u.m_nSuppression = 80;
             u.m_bSprint = TRUE;
             u.m_bMOPP4 = TRUE;
         },
         {"DESTROYED!"}},
        {"own standing orders, max range in metres", kTank, 0,
         [](CUnit& u)
         {
             u.m_bDefilade = TRUE;
             u.m_nDefiladeTime = 0;
             u.m_bHoldFire = TRUE;
             u.m_bSuppressArea = TRUE;
             u.m_fSuppressX = 100.0f;
             u.m_fSuppressY = 200.0f;
             u.m_fSuppressRadius = 50.0f;
             u.m_bMarchSpeed = TRUE;
             // 6.5 m/s is shown rounded as 7 m/s.
             u.m_fMarchSpeed = 6.5f;
             u.m_bBypassObstacles = TRUE;
             u.m_bEngageOnContact = TRUE;
             u.m_bHideOnContact = TRUE;
             u.m_bMaxRange = TRUE;
             // The stored 150 is shown as 1500 m, ten times the field.
             u.m_nMaxRange = 150;
             u.m_bFieldOfFire = TRUE;
         },
         {"Defilade", "Hold Fire", "Suppress Area", "March Speed: 7 m/s", "Bypass Obstacles", "Engage On Contact",
          "Hide On Contact", "Max Engage Range: 1500 m", "Field Of Fire"}},
        {"defilade still counting down is not shown", kTank, 0,
         [](CUnit& u)
         {
             u.m_bDefilade = TRUE;
             // A defilade with time still on its counter gives no line; the case above with 0
             // does.
             u.m_nDefiladeTime = 2;
         },
         {}},
        {"a suppress area without a radius is not shown", kTank, 0,
         [](CUnit& u)
         {
             u.m_bSuppressArea = TRUE;
             u.m_fSuppressX = 100.0f;
             u.m_fSuppressY = 200.0f;
             // With a zero radius the area is left out even though the flag is set.
             u.m_fSuppressRadius = 0.0f;
         },
         {}},
        {"engineer breaching with time left", kEngineer, 0,
         [](CUnit& u)
         {
             auto* p = Cap<CUCapEngineer>(u, VCAP_ENGINEER);
             p->m_bBreaching = TRUE;
             p->m_nBreachLeft = 42;
         },
         {"Breaching", "Time to breach: 42 s"}},
        {"an enemy engineer keeps its time", kEngineer, 1,
         [](CUnit& u)
         {
             auto* p = Cap<CUCapEngineer>(u, VCAP_ENGINEER);
             p->m_bBreaching = TRUE;
             p->m_nBreachLeft = 42;
         },
         {"Breaching"}},
        {"mine layer deploying", kMineLayer, 0,
         [](CUnit& u)
         {
             auto* p = Cap<CUCapMineLayer>(u, VCAP_MINE_LAYER);
             p->m_bDeploying = TRUE;
             p->m_nDeployLeft = 30;
         },
         {"Deploying Mines", "Time to deploy: 30 s"}},
        {"helicopter height above the ground", kHelicopter, 1,
         [](CUnit& u)
         {
             auto* p = Cap<CUCapRotaryWing>(u, VCAP_ROTARY_WING);
             p->m_nHeight = 60;
             // The line shows the height (60), not the altitude (160), and it is kept for an
             // enemy.
             p->m_nAltitude = 160;
         },
         {"AGL Altitude: 60 m"}},
        {"own emplacer digging in, told not to", kEmplacer, 0,
         [](CUnit& u)
         {
             auto* p = Cap<CUCapEmplace>(u, VCAP_EMPLACE);
             p->m_bEmplaced = FALSE;
             p->m_bEmplacing = TRUE;
             // Both lines show together: the order not to emplace does not hide the emplacing
             // under way.
             p->m_bDoNotEmplace = TRUE;
         },
         {"Emplacing", "Do not emplace"}},
        {"an enemy's emplacing is not shown", kEmplacer, 1,
         [](CUnit& u) { Cap<CUCapEmplace>(u, VCAP_EMPLACE)->m_bEmplaced = TRUE; }, {}},
    };
    // One world serves every case; each case makes a fresh unit at (500, 500) on its own side.
    CMoveWorld w;
    for (const StatusCase& c : cases)
    {
        auto pUnit = w.MakeUnit(c.type, 500.0f, 500.0f, c.nSide);
        // A fresh unit stands stopped at its stop node, as the next test shows; clearing the flag
        // keeps a Stopped line out of every expected list.
        pUnit->m_bStopped = FALSE;
        c.setUp(*pUnit);
        CStringList lines;
        pUnit->GetStatusStrings(&lines, w.Db());
        EXPECT_EQ(Lines(lines), c.expected) << c.pszName;
    }
}

TEST(UnitStatus, AHaltedUnitAtItsStopSaysStoppedAndTheListIsAppendedTo)
{
    CMoveWorld w;
    auto pUnit = w.MakeUnit(kTank, 500.0f, 500.0f);
    ASSERT_TRUE(pUnit->IsStoppedAtStopNode());
    CStringList lines;
    // A line already in the list stays first, so the status lines are added at its tail, not in
    // place of it.
    lines.AddTail("before");
    pUnit->GetStatusStrings(&lines, w.Db());
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"before", "Stopped"}));
    // Without a list or a database nothing happens.
    pUnit->GetStatusStrings(nullptr, w.Db());
    // A null database leaves the list as it was, still holding "before" and "Stopped".
    pUnit->GetStatusStrings(&lines, nullptr);
    EXPECT_EQ(lines.GetCount(), 2);
}
