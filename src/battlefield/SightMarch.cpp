#include "battlefield/SightMarch.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
inline bool NearEdge(long long position, std::uint32_t margin)
{
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(position) + margin) < 2 * margin;
}

enum class Sample
{
    kSettled,
    kUnsettled,
    kObscured,
};

using Read = SightRead;

template <Read kRead, bool kTiles>
[[gnu::always_inline]] inline Sample Classify(const SightMarch& m, int i)
{
    const long long u = m.u0 + i * m.du;
    const long long v = m.v0 + i * m.dv;
    if constexpr (kTiles)
    {
        // The tile's highest, one look-up in a small table, settles most
        // samples without the grid.
        const unsigned long long tile = (static_cast<unsigned long long>(u) >> (32 + kSightTileShift)) *
                                            static_cast<unsigned long long>(m.tileRows) +
                                        (static_cast<unsigned long long>(v) >> (32 + kSightTileShift));
        if (m.tileTop[tile] * (1LL << 32) < m.line0 + i * m.dLine)
            return Sample::kSettled;
    }
    const unsigned long long cell =
        (static_cast<unsigned long long>(u) >> 32) * static_cast<unsigned long long>(m.rows) +
        (static_cast<unsigned long long>(v) >> 32);
    if (NearEdge(u, m.edgeMargin) || NearEdge(v, m.edgeMargin))
        return Sample::kUnsettled;
    const long long line = m.line0 + i * m.dLine;
    if constexpr (kRead == Read::kWords)
    {
        const std::int32_t word = m.words[cell];
        const long long e = static_cast<short>(word & 0xFFFF);
        const long long top = e + m.classTop[static_cast<std::uint32_t>(word) >> 16];
        if (top * (1LL << 32) < line)
            return Sample::kSettled;
        if (top != e && e * (1LL << 32) < line && top * (1LL << 32) > m.upper0 + i * m.dLine)
            return Sample::kObscured;
        return Sample::kUnsettled;
    }
    else
    {
        const long long e = m.samples[cell];
        bool unsettled = e * (1LL << 32) >= line;
        if constexpr (kRead == Read::kGroundAndMarks)
            unsettled |= ((m.tall[cell >> 6] >> (cell & 63)) & 1u) != 0;
        return unsettled ? Sample::kUnsettled : Sample::kSettled;
    }
}

// Whether a tall feature may stand within a tile of sample i's (with the
// words).
inline bool NearTall(const SightMarch& m, int i)
{
    const unsigned long long u = static_cast<unsigned long long>(m.u0 + i * m.du);
    const unsigned long long v = static_cast<unsigned long long>(m.v0 + i * m.dv);
    return m.nearTall[(u >> (32 + kSightTileShift)) * static_cast<unsigned long long>(m.tileRows) +
                      (v >> (32 + kSightTileShift))] != 0;
}

// The block of samples from i on: those the march cannot settle, and
// those a feature alone obscures.
template <Read kRead, bool kTiles>
int Block(const SightMarch& m, int i, int last, unsigned* unsettled, unsigned* obscured)
{
    unsigned open = 0;
    unsigned dark = 0;
    for (int k = 0; k < kSightBlock && i + k <= last; ++k)
    {
        const Sample sample = Classify<kRead, kTiles>(m, i + k);
        open |= sample == Sample::kUnsettled ? 1u << k : 0u;
        dark |= sample == Sample::kObscured ? 1u << k : 0u;
    }
    *unsettled = open;
    *obscured = dark;
    return i;
}

template <Read kRead, bool kTiles>
int March(const SightMarch& m, int first, int last, unsigned* unsettled, unsigned* obscured)
{
    int i = first;
    while (i <= last)
    {
        if constexpr (kTiles)
        {
            // A run whose line clears its tiles goes by with four look-ups;
            // else its samples are looked at one by one, in the ground
            // alone (half the size of the words) where no tall feature
            // stands within a tile of the run's first sample.
            const int to = i + kSightBlock - 1 < last ? i + kSightBlock - 1 : last;
            if (SightRunClearsTiles(m, i, to))
                i = to + 1;
            else if (kRead == Read::kWords && !NearTall(m, i))
            {
                for (; i <= to; ++i)
                    if (Classify<Read::kGround, false>(m, i) != Sample::kSettled)
                        return Block<kRead, kTiles>(m, i, last, unsettled, obscured);
            }
            else
            {
                for (; i <= to; ++i)
                    if (Classify<kRead, false>(m, i) != Sample::kSettled)
                        return Block<kRead, kTiles>(m, i, last, unsettled, obscured);
            }
        }
        else
        {
            if (Classify<kRead, kTiles>(m, i) != Sample::kSettled)
                return Block<kRead, kTiles>(m, i, last, unsettled, obscured);
            ++i;
        }
    }
    *unsettled = 0;
    *obscured = 0;
    return last + 1;
}

using Kernel = int (*)(const SightMarch&, int, int, unsigned*, unsigned*);

// The plain kernel from the start, so that a sight line asked for while
// the program is still starting has one; the chosen one once it is known.
Kernel g_kernel = NextUnsettledBlockPlain;
SightKernel g_current = SightKernel::kPlain;

// The best of a few rounds of each kernel over the same short marches, in
// nanoseconds a round: lines from the middle of a grid of rough ground to
// its edges, each looked along to its end as the sight line does. The
// line clears every cell but no tile's highest, as near an eye, where the
// kernels differ: each of its samples is looked at in the grid.
void TimeKernels(double* plainNs, double* wideNs)
{
    constexpr int kSide = 512;
    constexpr int kLines = 16;
    constexpr int kLast = 240;
    std::vector<short> grid(kSide * kSide);
    for (int c = 0; c < kSide; ++c)
        for (int r = 0; r < kSide; ++r)
            grid[static_cast<size_t>(c * kSide + r)] = static_cast<short>(((c * 37) ^ (r * 91)) & 255);
    const std::vector<short> tiles((kSide / kSightTile) * (kSide / kSightTile), 2000);
    SightMarch marches[kLines] = {};
    // Directions round the compass as whole fractions of a cell a sample,
    // with 32 fractional bits (a sample's step is at most one cell).
    constexpr long long kSteps[kLines][2] = {{8, 0},  {7, 3},   {6, 6},   {3, 7},   {0, 8},  {-3, 7}, {-6, 6}, {-7, 3},
                                             {-8, 0}, {-7, -3}, {-6, -6}, {-3, -7}, {0, -8}, {3, -7}, {6, -6}, {7, -3}};
    for (int k = 0; k < kLines; ++k)
    {
        SightMarch& m = marches[k];
        m.samples = grid.data();
        m.rows = kSide;
        m.tileTop = tiles.data();
        m.tileRows = kSide / kSightTile;
        m.u0 = (static_cast<long long>(kSide / 2) << 32) + (1LL << 30);
        m.v0 = (static_cast<long long>(kSide / 2) << 32) + (3LL << 29);
        m.du = kSteps[k][0] << 29;
        m.dv = kSteps[k][1] << 29;
        m.line0 = 1000LL << 32;
        m.dLine = 1LL << 28;
        m.edgeMargin = 1u << 17;
        m.lowest = 1;
    }
    double best[2] = {1e300, 1e300};
    const Kernel kernels[2] = {NextUnsettledBlockPlain, NextUnsettledBlockWide};
    for (int round = 0; round < 7; ++round)
        for (int which = 0; which < 2; ++which)
        {
            const auto start = std::chrono::steady_clock::now();
            for (const SightMarch& m : marches)
                for (int i = 1; i <= kLast;)
                {
                    unsigned unsettled = 0;
                    unsigned obscured = 0;
                    const int block = kernels[which](m, i, kLast, &unsettled, &obscured);
                    i = block + kSightBlock;
                }
            const double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            best[which] = std::min(best[which], ns);
        }
    *plainNs = best[0];
    *wideNs = best[1];
}

// What the start-up found: whether the processor has the wide kernel, the
// timings and the choice.
struct Choice
{
    bool wideAvailable = false;
    double startupNs[2] = {0.0, 0.0};
    SightKernel chosen = SightKernel::kPlain;
};

Choice Pick()
{
    Choice choice;
#if defined(KDR_SIGHT_WIDE)
    __builtin_cpu_init();
    choice.wideAvailable =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
#endif
    // The wide kernel wins on some processors and loses on others (its
    // gathers cost what the processor makes them cost): it is used only
    // where it beats the plain one here.
    if (choice.wideAvailable)
    {
        TimeKernels(&choice.startupNs[0], &choice.startupNs[1]);
        choice.chosen = choice.startupNs[1] < choice.startupNs[0] ? SightKernel::kWide : SightKernel::kPlain;
    }
    return choice;
}

// Made on first asking, whichever part of the program asks first.
const Choice& TheChoice()
{
    static const Choice s_choice = Pick();
    return s_choice;
}

const bool g_picked = []
{
    UseSightKernel(TheChoice().chosen);
    return true;
}();
}  // namespace

int NextUnsettledBlockPlain(const SightMarch& march, int first, int last, unsigned* unsettled, unsigned* obscured)
{
    return MarchAsRead(march, [&](auto read, auto tiles)
                       { return March<read(), tiles()>(march, first, last, unsettled, obscured); });
}

#if !defined(KDR_SIGHT_WIDE)
int NextUnsettledBlockWide(const SightMarch& march, int first, int last, unsigned* unsettled, unsigned* obscured)
{
    return NextUnsettledBlockPlain(march, first, last, unsettled, obscured);
}
#endif

int NextUnsettledBlock(const SightMarch& march, int first, int last, unsigned* unsettled, unsigned* obscured)
{
    return g_kernel(march, first, last, unsettled, obscured);
}

bool HasSightKernel(SightKernel kernel) { return kernel == SightKernel::kPlain || TheChoice().wideAvailable; }

SightKernel CurrentSightKernel() { return g_current; }

SightKernel ChosenSightKernel() { return TheChoice().chosen; }

const char* SightKernelName(SightKernel kernel) { return kernel == SightKernel::kWide ? "AVX2" : "plain"; }

double SightKernelStartupNs(SightKernel kernel) { return TheChoice().startupNs[kernel == SightKernel::kWide ? 1 : 0]; }

void UseSightKernel(SightKernel kernel)
{
    g_current = HasSightKernel(kernel) ? kernel : SightKernel::kPlain;
    g_kernel = g_current == SightKernel::kWide ? NextUnsettledBlockWide : NextUnsettledBlockPlain;
}
