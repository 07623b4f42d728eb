// The elevation map ("*.emp"): header, samples and the terrain laid over
// them; a map that loads answers a few sight lines and point queries and is
// written back. Each sight line is asked of every kernel the processor has:
// they must answer alike to the last bit, or one of them is wrong on this map.

#include "FuzzSupport.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/SightMarch.h"
#include "battlefield/TerrainArray.h"

#include <cstdlib>
#include <cstring>
#include <random>

namespace
{
struct SightAnswer
{
    int seen = 0;
    float bearing = 0.0f;
    float slant = 0.0f;
    float visibility = 0.0f;
};

SightAnswer Ask(const CElevationMap& map, float x1, float y1, float x2, float y2, float oh, float th)
{
    SightAnswer a;
    a.seen = map.HasLineOfSightEx(x1, y1, kElevationLookUp, x2, y2, kElevationLookUp, oh, th, &a.bearing, &a.slant,
                                  &a.visibility);
    return a;
}

bool Same(const SightAnswer& a, const SightAnswer& b)
{
    return a.seen == b.seen && std::memcmp(&a.bearing, &b.bearing, sizeof(float)) == 0 &&
           std::memcmp(&a.slant, &b.slant, sizeof(float)) == 0 &&
           std::memcmp(&a.visibility, &b.visibility, sizeof(float)) == 0;
}

// The line asked of the wide kernel (when there is one) and of the plain one.
void AskEveryKernel(const CElevationMap& map, float x1, float y1, float x2, float y2, float oh, float th)
{
    if (!HasSightKernel(SightKernel::kWide))
    {
        Ask(map, x1, y1, x2, y2, oh, th);
        return;
    }
    UseSightKernel(SightKernel::kWide);
    const SightAnswer wide = Ask(map, x1, y1, x2, y2, oh, th);
    UseSightKernel(SightKernel::kPlain);
    const SightAnswer plain = Ask(map, x1, y1, x2, y2, oh, th);
    UseSightKernel(ChosenSightKernel());
    if (!Same(wide, plain))
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CElevationMap map;
    bool loaded = false;
    fuzz::ReadArchive(data, size,
                      [&](CArchive& ar)
                      {
                          map.Serialize(ar);
                          loaded = true;
                      });
    if (!loaded)
        return 0;
    const float w = static_cast<float>(map.GetWidth());
    const float h = static_cast<float>(map.GetHeight());
    const float points[][2] = {{0, 0}, {w, h}, {w * 0.5f, h * 0.25f}, {-50, h * 0.5f}, {w + 50, -20}};
    for (const auto& a : points)
    {
        map.GetElevation(a[0], a[1]);
        map.GetGridReference(a[0], a[1]);
        map.GetTerrain()->GetFeatureHeightAt(a[0], a[1]);
        map.GetTerrain()->GetObscurationAt(a[0], a[1]);
        map.GetTerrain()->GetTerrainNameAt(a[0], a[1]);
        for (const auto& b : points)
            AskEveryKernel(map, a[0], a[1], b[0], b[1], 20.0f, 20.0f);
    }
    // Lines across the whole map and a little past it, at heights from the
    // ground to well above the trees, drawn from the input so that the
    // fuzzer steers them too.
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    std::mt19937 rng(hash);
    std::uniform_real_distribution<float> x(-30.0f, w + 30.0f);
    std::uniform_real_distribution<float> y(-30.0f, h + 30.0f);
    std::uniform_real_distribution<float> eye(0.0f, 300.0f);
    for (int k = 0; k < 24; ++k)
    {
        const float oh = k % 3 == 0 ? 0.0f : eye(rng);
        const float th = k % 4 == 0 ? 0.0f : eye(rng);
        AskEveryKernel(map, x(rng), y(rng), x(rng), y(rng), oh, th);
    }
    fuzz::WriteBack(map);
    return 0;
}
