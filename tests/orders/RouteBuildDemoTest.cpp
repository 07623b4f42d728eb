// The path builders on the demo's ground and help map, over a seeded table
// of paths, frontages and sides, pinned to the bytes of the routes they
// made when this test was written. The builders' own work may be made
// faster (fewer nodes made and thrown away, angles not taken again) only if
// every route stays the same to the last bit: the stored form of every
// node, orders included, goes into one digest.
//
// A change that means to move routes changes the digest: check the new
// routes on the demo map (make run) before writing the new value here.

#include "../tools/demo_helpmap.h"
#include "../tools/demo_terrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int kVehicle = 0x1;
constexpr std::uint64_t kRoutesDigest = 0x8b8c2d485588ab72ULL;

struct Digest
{
    std::uint64_t value = 1469598103934665603ULL;  // FNV-1a, 64 bits
    void Add(const std::vector<BYTE>& bytes)
    {
        for (BYTE b : bytes)
        {
            value ^= b;
            value *= 1099511628211ULL;
        }
    }
};

std::vector<BYTE> StoredForm(CNodeArray& path)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        path.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// Whole metres anywhere on the map, from the seeded generator's raw draws
// (its distributions differ between standard libraries; its draws do not).
float Draw(std::mt19937& draws, int limit) { return static_cast<float>(draws() % static_cast<unsigned>(limit)); }
}  // namespace

TEST(BuildRoute, RoutesOnTheDemoGroundStayAsTheyWere)
{
    CKDRGameMap map;
    map.SetElevationMap(demo_terrain::BuildDemoElevationMap().release());
    map.SetHelpMap(demo_helpmap::BuildDemoHelpMap().release());
    CStringArray names;
    names.Add("Wedge");
    names.Add("Column");
    CTaskOrgArray element;
    element.m_nSide = 0;
    CTaskOrgArray enemy;
    enemy.m_nSide = 1;
    CTaskOrgArray* elements[] = {nullptr, &element, &enemy};

    std::mt19937 draws(20261211u);
    Digest digest;
    int nodes = 0;
    auto keep = [&](CNodeArray& path)
    {
        digest.Add(StoredForm(path));
        nodes += path.GetSize();
    };

    // The company's member paths of the benchmark, then paths drawn at
    // random, each with a frontage, a standoff and a side from the table.
    const float frontages[] = {0.0f, 20.0f, 45.0f};
    const float standoffs[] = {0.0f, 15.0f};
    for (int i = 0; i < 40; ++i)
    {
        CNodeArray path;
        if (i < 13)
        {
            const float f = static_cast<float>(i);
            path.AddNode(400.0f, 700.0f + 10.0f * f);
            path.AddNode(1800.0f, 700.0f + 10.0f * f);
            path.AddNode(2200.0f, 2300.0f + 10.0f * f);
            path.AddNode(2950.0f, 1750.0f + 10.0f * f);
        }
        else
        {
            const int count = 2 + static_cast<int>(draws() % 4);
            for (int n = 0; n < count; ++n)
                path.AddNode(Draw(draws, demo_terrain::kWidth), Draw(draws, demo_terrain::kHeight));
        }
        const float frontage = frontages[i % 3];
        const float standoff = standoffs[(i / 3) % 2];
        float x = 0.0f;
        float y = 0.0f;
        path.BuildRoute(kUnset, frontage, standoff, &x, &y, nullptr, nullptr, elements[(i / 2) % 3], nullptr, &map,
                        i % 4 == 0 ? &names : nullptr, CString(), kVehicle, kUnset, FALSE, kUnsetFloat, FALSE);
        keep(path);
    }
    // New paths between two drawn points, and detours round the lake.
    for (int i = 0; i < 12; ++i)
    {
        CNodeArray path;
        const float sx = Draw(draws, demo_terrain::kWidth);
        const float sy = Draw(draws, demo_terrain::kHeight);
        const float ex = Draw(draws, demo_terrain::kWidth);
        const float ey = Draw(draws, demo_terrain::kHeight);
        path.BuildRouteTo(2, frontages[i % 3], standoffs[i % 2], sx, sy, ex, ey, ex + 100.0f, ey, &map, nullptr,
                          nullptr, &element, i % 2 == 0 ? &names : nullptr, CString(), kVehicle);
        keep(path);
    }
    CAITerrainRegion* pLake = static_cast<CAITerrainRegion*>(map.GetHelpMap()->GetAt(0));
    const float lakeY = static_cast<float>(demo_helpmap::LakeY());
    for (int i = 0; i < 4; ++i)
    {
        CNodeArray path;
        const float offset = 40.0f * static_cast<float>(i);
        path.BuildPolygonDetour(pLake, nullptr, frontages[i % 3], standoffs[i % 2], 800.0f, lakeY - offset,
                                1700.0f, lakeY + offset, i % 2, nullptr, nullptr, nullptr, nullptr, &map, CString(),
                                CString(), kVehicle, kUnset);
        keep(path);
    }

    EXPECT_EQ(kRoutesDigest, digest.value) << std::hex << "digest 0x" << digest.value << std::dec << " of " << nodes
                                           << " nodes";
}
