// Writes the AI-order fuzz target's seeds from the demo's own orders into
// the directory named on the command line (fuzz/seeds/ai_order_run/):
// "Demo.sop", the player's missions as the demo writes them, and
// "Saddle.sop", the enemy company's "Hold the Saddle" (which the demo keeps
// in the enemy's hierarchy file) as an order set of its own, so that the
// target reads and runs the force division, the support-by-fire location,
// the obstacle line and the breach lanes.

#include "demo_orders.h"
#include "orders/UnitOrderArray.h"
#include "platform/core/Core.h"

#include <cstdio>
#include <functional>

namespace
{
BOOL WriteOrders(const CString& path, const std::function<void(CUnitOrderArray&)>& build)
{
    CUnitOrderArray orders;
    build(orders);
    try
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        orders.Serialize(ar);
        ar.Close();
        file.Close();
        return TRUE;
    }
    catch (const CException& e)
    {
        std::fprintf(stderr, "kdrseeds: cannot write %s: %s\n", path.GetString(), e.GetErrorText().GetString());
        return FALSE;
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: kdrseeds SEED_DIRECTORY\n");
        return 2;
    }
    const CString dir = ResolvePath(argv[1]);
    if (!WriteOrders(JoinPath(dir, demo_orders::SOP_FILE), demo_orders::BuildStandingOrders) ||
        !WriteOrders(JoinPath(dir, "Saddle.sop"),
                     [](CUnitOrderArray& orders) { orders.Add(demo_orders::BuildHoldTheSaddle()); }))
        return 1;
    return 0;
}
