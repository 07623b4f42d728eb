#pragma once
// The march of a sight line: its samples stepped in fixed point, one
// integer addition a sample, over the elevation grid as the map keeps it
// (column after column). CElevationMap::HasLineOfSightEx sets it up and
// hands the rule itself only the samples the march cannot settle, so the
// answers stay those of the rule to the last bit.
//
// A settled sample is one whose position lies clearly inside its cell,
// whose ground lies clearly below the line to the target, and in whose
// cell no feature with a height can stand: it neither masks the target nor
// obscures it. Every other sample is unsettled: the rule decides it.
//
// With features about, the march may read a word per cell instead: the
// ground (or a mark above every line) in its low half and, in a cell
// wholly inside one tall feature, that feature's class in its high half.
// A sample there whose ground lies clearly below the line and the top of
// whose feature clearly above it is obscured by the feature and nothing
// else: the caller takes the feature's obscuration without the rule.
//
// Two kernels give that answer: a plain one, and one for processors with
// AVX2 (x86-64-v3), built in a file of its own for that level and used
// where the processor has it and it is the faster there (see
// SightKernel). Both allocate nothing.

#include <cstdint>
#include <type_traits>

// The samples go in blocks of this many (the wide kernel's lanes).
constexpr int kSightBlock = 8;
// The side of the tiles, in cells, of SightMarch::nearTall: a block's
// samples lie within a tile of its first one's.
constexpr int kSightTile = 8;
constexpr int kSightTileShift = 3;
static_assert(1 << kSightTileShift == kSightTile && kSightBlock <= kSightTile);
// The fractional bits of the wide kernel's lanes: positions, the line.
constexpr int kSightLanePositionBits = 20;
constexpr int kSightLaneLineBits = 8;

struct SightMarch
{
    const short* samples;  // the grid, column after column
    // The ground and class words, column after column, and per class one
    // more than twice its feature's height (0 for class 0, no feature).
    const std::int32_t* words;
    const int* classTop;
    const std::uint64_t* tall;  // the tall-feature marks per cell, null when features are not looked at
    long long rows;             // the grid's rows (cells per column)
    // With the words: per tile of kSightTile x kSightTile cells, column
    // after column, nonzero where a tall feature may stand in the tile or
    // in one next to it. The words of the cells round a clear tile hold the
    // ground and nothing else.
    const std::uint8_t* nearTall;
    // The tiles per column, with the words or the tiles' highest.
    long long tileRows;
    // Per tile, column after column: the highest ground (or, with the
    // words, the highest top) of its cells and the ring of cells about it,
    // null when the march looks at every cell. A sample whose line clears
    // its tile's highest is settled wherever in the tile or next to it the
    // rule puts it.
    const short* tileTop;
    // Positions in cells plus one half (so that the whole part is the cell
    // a position rounds into), 32 fractional bits: at sample 0 and per sample.
    long long u0;
    long long v0;
    long long du;
    long long dv;
    // Ground e is clearly below the line where e * 2^32 < line; at sample 0
    // and per sample, in tenths of a metre with 32 fractional bits.
    long long line0;
    long long dLine;
    // A feature's top plus one lies clearly above the line where
    // (ground + classTop) * 2^32 > upper; at sample 0 (steps of dLine).
    long long upper0;
    // A position nearer than this to a cell's edge (in the 32 fractional
    // bits) is unsettled: at least twice the gap between the marched
    // position and the rule's own, and below 2^31.
    std::uint32_t edgeMargin;
    // The first sample the march takes: a kernel may look again at any
    // sample from there to the last one it is asked about.
    int lowest;
};

// Whether the line clears the highest of every tile that the samples
// from `from` to `to` lie in or next to, with march.tileTop: those samples
// are settled. The two lie fewer than kSightTile samples apart, so their
// samples lie in the (at most) two by two tiles that theirs span. Each
// kernel's file has a copy of its own, built for its own processor level.
static inline bool SightRunClearsTiles(const SightMarch& m, int from, int to)
{
    constexpr int kShift = 32 + kSightTileShift;
    const long long rows = m.tileRows;
    const long long ua = static_cast<long long>(static_cast<unsigned long long>(m.u0 + from * m.du) >> kShift) * rows;
    const long long ub = static_cast<long long>(static_cast<unsigned long long>(m.u0 + to * m.du) >> kShift) * rows;
    const long long va = static_cast<long long>(static_cast<unsigned long long>(m.v0 + from * m.dv) >> kShift);
    const long long vb = static_cast<long long>(static_cast<unsigned long long>(m.v0 + to * m.dv) >> kShift);
    const short a = m.tileTop[ua + va] > m.tileTop[ub + vb] ? m.tileTop[ua + va] : m.tileTop[ub + vb];
    const short b = m.tileTop[ua + vb] > m.tileTop[ub + va] ? m.tileTop[ua + vb] : m.tileTop[ub + va];
    const long long high = static_cast<long long>(a > b ? a : b) * (1LL << 32);
    return high < m.line0 + from * m.dLine && high < m.line0 + to * m.dLine;
}

// The ways a kernel reads the grid: the ground, the ground and the marks,
// or the words; with the tiles or without.
enum class SightRead
{
    kGround,
    kGroundAndMarks,
    kWords,
};

// Calls march(read, tiles), both as std::integral_constant, for the way
// `m` is to be read: the kernels are instantiated per way, so that the
// plain ground's loop carries nothing for the marks, the words or the
// tiles. Each kernel's file has a copy of its own.
template <class Marcher>
static inline int MarchAsRead(const SightMarch& m, Marcher march)
{
    using Words = std::integral_constant<SightRead, SightRead::kWords>;
    using Ground = std::integral_constant<SightRead, SightRead::kGround>;
    if (m.words != nullptr)
        return m.tileTop != nullptr ? march(Words{}, std::true_type{}) : march(Words{}, std::false_type{});
    if (m.tall != nullptr)
        return march(std::integral_constant<SightRead, SightRead::kGroundAndMarks>{}, std::false_type{});
    return m.tileTop != nullptr ? march(Ground{}, std::true_type{}) : march(Ground{}, std::false_type{});
}

// NextUnsettledBlock looks from `first` to `last` for samples the march
// cannot settle and answers the first sample of the block in which it
// finds one (last + 1 when it settles them all), with the block's
// unsettled samples in *unsettled, one bit each (bit k for the block's
// first sample + k), none before `first` or after `last`, and those a
// feature alone obscures in *obscured (always none without words). The
// caller resumes at the block's first sample + kSightBlock.
//
// Every sample from `lowest` to `last` must lie on the grid: 0.5 <= u <=
// columns - 0.5 and 0.5 <= v <= rows - 1.5 in cells (the wide kernel reads
// one sample past the cell it wants). The eye and the rise to the target
// must lie within 2^19 tenths of a metre over a line at least 20 m long
// (so |line| < 2^51 and |dLine| < 2^50).
int NextUnsettledBlock(const SightMarch& march, int first, int last, unsigned* unsettled, unsigned* obscured);

// The kernels, for the tests that run the sight line over each of them.
int NextUnsettledBlockPlain(const SightMarch& march, int first, int last, unsigned* unsettled, unsigned* obscured);
int NextUnsettledBlockWide(const SightMarch& march, int first, int last, unsigned* unsettled, unsigned* obscured);
// The kernels: the plain one, which every processor has, and the wide
// one, which this build and the processor may have. NextUnsettledBlock
// uses the one chosen at start-up, by timing both over a short march: the
// wide one only where it beats the plain one. Tests and benchmarks may
// pick either; one the processor lacks gives the plain one.
enum class SightKernel
{
    kPlain,
    kWide,
};
bool HasSightKernel(SightKernel kernel);
SightKernel ChosenSightKernel();
SightKernel CurrentSightKernel();
void UseSightKernel(SightKernel kernel);
const char* SightKernelName(SightKernel kernel);
// The start-up's timing of a kernel, in nanoseconds (0 when not timed).
double SightKernelStartupNs(SightKernel kernel);
