// The schedules in which the explorer found the surrender, the end and the
// join going wrong, each replayed by its seed: a surrender read after the
// copy's own end, a bare surrender taken as won by the announcer's own
// side, a Surrender... wait that never read its answer once the clock ran,
// and a joiner seated by another joiner's captain.

#include "ArrivalExplorer.h"

#include <gtest/gtest.h>

namespace
{
struct SFoundSeed
{
    int nCopies;
    std::uint64_t nSeed;
    const char* what;
};

const SFoundSeed kFoundSeeds[] = {
    {2, 115, "a surrender read after the copy's own surrender ended the game: a second end"},
    {4, 116, "a bare surrender announced by a player: his team-mate took it as the team's win"},
    {3, 249, "a surrender asked, then the clock ran: the team-mate's answer was never read"},
    {3, 333, "two joiners at once: one sat under the captain who said Yes to the other"},
    {4, 329, "two joiners at once: one sat under the captain who said Yes to the other"},
};
}  // namespace

TEST(ArrivalExplorerEnd, TheSchedulesOnceFoundEndAlike)
{
    for (const SFoundSeed& row : kFoundSeeds)
    {
        SCOPED_TRACE(row.what);
        CArrivalExplorer::SOptions options;
        options.nCopies = row.nCopies;
        options.nSeed = row.nSeed;
        CArrivalExplorer explorer(options);
        const CArrivalExplorer::SResult result = explorer.Run();
        EXPECT_TRUE(result.bPassed) << result.Describe(options);
    }
}
