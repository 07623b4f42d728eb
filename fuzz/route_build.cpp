// The path builders over a help map and a path read through their own
// Serialize (the path may be left out: member paths of the demo's kind are
// used then): BuildRoute with and without a frontage, BuildRouteTo between
// the path's ends, a detour round every region, and every route followed
// from every end. Every call must return, and every node a builder lays
// must lie at a finite place within reach of the map or of the places the
// input names.

#include "FuzzSupport.h"
#include "battlefield/AITerrain.h"
#include "battlefield/AITerrainArray.h"
#include "battlefield/ElevationMap.h"
#include "battlefield/KDRGameMap.h"
#include "hierarchy/TaskOrg.h"
#include "orders/NodeArray.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kVehicle = 0x1;

CKDRGameMap& Map()
{
    static CKDRGameMap* pMap = []
    {
        auto* map = new CKDRGameMap;
        auto* ground = new CElevationMap;
        ground->SetGeometry(kWidth, kHeight, 0, 0, 1);
        map->SetElevationMap(ground);
        return map;
    }();
    return *pMap;
}

// Where a build may lay new nodes: the map and the places its input names,
// widened by one map diagonal. A help-map route is followed vertex by vertex
// and a detour keeps close to its region's vertices, so a map maker's point
// far off the map rightly takes the path there; the help map counts with its
// regions and routes (what the builders read). Input nodes further than a
// diagonal off the map are ones no build works from: they do not widen the
// reach. A node at a place the input gave may lie anywhere (or nowhere) and
// is left as it was; any other node must lie at a finite place within the
// reach, which a runaway walk or an arithmetic blow-up leaves.
class CReach
{
public:
    CReach(const CNodeArray& input, const CAITerrainArray* pHelpMap)
    {
        Take(0.0f, 0.0f);
        Take(static_cast<float>(kWidth), static_cast<float>(kHeight));
        for (int i = 0; i < input.GetSize(); ++i)
        {
            const CNode* pNode = input.GetAt(i);
            if (pNode == nullptr)
                continue;
            Give(pNode->m_fX, pNode->m_fY);
            if (pNode->m_fX >= -kDiagonal && pNode->m_fY >= -kDiagonal && pNode->m_fX <= kWidth + kDiagonal &&
                pNode->m_fY <= kHeight + kDiagonal)
                Take(pNode->m_fX, pNode->m_fY);
        }
        for (int i = 0; pHelpMap != nullptr && i < pHelpMap->GetSize(); ++i)
        {
            const CAITerrain* pItem = pHelpMap->GetAt(i);
            if (const auto* pRegion = dynamic_cast<const CAITerrainRegion*>(pItem))
            {
                for (const CPoint& point : pRegion->GetPoints())
                    Take(static_cast<float>(point.x), static_cast<float>(point.y));
            }
            else if (const auto* pRoute = dynamic_cast<const CAITerrainRoute*>(pItem))
            {
                for (const AIRoutePoint& point : pRoute->GetPoints())
                    Take(static_cast<float>(point.x), static_cast<float>(point.y));
            }
        }
    }

    // A place the caller passed the builder, at which a node is its own.
    void Give(float x, float y) { m_given.push_back({Bits(x), Bits(y)}); }

    void Check(const CNodeArray& path) const
    {
        for (int i = 0; i < path.GetSize(); ++i)
        {
            const CNode* pNode = path.GetAt(i);
            if (pNode == nullptr || IsGiven(pNode->m_fX, pNode->m_fY))
                continue;
            // Written so that NaN fails too.
            if (!(pNode->m_fX >= m_minX - kDiagonal && pNode->m_fX <= m_maxX + kDiagonal &&
                  pNode->m_fY >= m_minY - kDiagonal && pNode->m_fY <= m_maxY + kDiagonal))
                std::abort();
        }
    }

private:
    static inline const float kDiagonal = std::hypot(static_cast<float>(kWidth), static_cast<float>(kHeight));

    static std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
    bool IsGiven(float x, float y) const
    {
        return std::find(m_given.begin(), m_given.end(), std::make_pair(Bits(x), Bits(y))) != m_given.end();
    }
    void Take(float x, float y)
    {
        m_minX = std::min(m_minX, x);
        m_minY = std::min(m_minY, y);
        m_maxX = std::max(m_maxX, x);
        m_maxY = std::max(m_maxY, y);
    }

    float m_minX = 0.0f;
    float m_minY = 0.0f;
    float m_maxX = 0.0f;
    float m_maxY = 0.0f;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_given;
};

void FillDefaultPath(CNodeArray& path)
{
    path.AddNode(400.0f, 700.0f);
    path.AddNode(1800.0f, 700.0f);
    path.AddNode(2200.0f, 2300.0f);
    path.AddNode(2950.0f, 1750.0f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto helpMap = std::make_unique<CAITerrainArray>();
    CNodeArray input;
    bool loaded = false;
    bool pathRead = false;
    fuzz::ReadArchive(data, size,
                      [&](CArchive& ar)
                      {
                          helpMap->Serialize(ar);
                          loaded = true;
                          try
                          {
                              input.Serialize(ar);
                              pathRead = true;
                          }
                          catch (const CException&)
                          {
                          }
                      });
    if (!loaded)
        return 0;
    if (!pathRead || input.GetSize() > 64)
    {
        input.RemoveAll();
        FillDefaultPath(input);
    }
    CKDRGameMap& map = Map();
    map.SetHelpMap(helpMap.release());
    CTaskOrgArray element;
    element.m_nSide = 1;
    CReach reach(input, map.GetHelpMap());
    CStringArray names;
    names.Add("Wedge");
    names.Add("Column");

    for (float frontage : {0.0f, 40.0f})
    {
        CNodeArray path(input);
        float x = 0.0f;
        float y = 0.0f;
        path.BuildRoute(2, frontage, frontage * 0.5f, &x, &y, nullptr, nullptr, &element, nullptr, &map, &names,
                        CString(), kVehicle, kUnset, TRUE, kUnsetFloat, FALSE);
        reach.Check(path);
    }
    // A path read from a file may hold empty places; ends there name no point.
    const CNode* pStart = input.GetSize() >= 2 ? input.GetAt(0) : nullptr;
    const CNode* pEnd = input.GetSize() >= 2 ? input.GetAt(input.GetSize() - 1) : nullptr;
    if (pStart != nullptr && pEnd != nullptr)
    {
        const float faceX = pEnd->m_fX + 50.0f;
        reach.Give(faceX, pEnd->m_fY);
        CNodeArray path;
        path.BuildRouteTo(2, 20.0f, 10.0f, pStart->m_fX, pStart->m_fY, pEnd->m_fX, pEnd->m_fY, faceX, pEnd->m_fY, &map,
                          nullptr, nullptr, &element, &names, CString(), kVehicle);
        reach.Check(path);
    }

    const CAITerrainArray* pHelpMap = map.GetHelpMap();
    for (int i = 0; pHelpMap != nullptr && i < pHelpMap->GetSize(); ++i)
    {
        CAITerrain* pItem = pHelpMap->GetAt(i);
        if (auto* pRegion = dynamic_cast<CAITerrainRegion*>(pItem))
        {
            CNodeArray detour;
            detour.BuildPolygonDetour(pRegion, nullptr, 20.0f, 10.0f, 100.0f, 100.0f, 3900.0f, 2900.0f, 0, nullptr,
                                      nullptr, nullptr, nullptr, &map, "Wedge", CString(), kVehicle, kUnset);
            reach.Check(detour);
        }
        else if (auto* pRoute = dynamic_cast<CAITerrainRoute*>(pItem))
        {
            for (BOOL backward : {FALSE, TRUE})
            {
                for (int start : {-1, 0, pRoute->GetPointCount() - 1, pRoute->GetPointCount()})
                {
                    CNodeArray path(input);
                    // An empty path has no node to follow a route from: it
                    // stays empty and the index as it was given.
                    const bool bEmpty = path.GetSize() == 0;
                    int nIndex = -1;
                    int nCount = -1;
                    path.InsertAIRoute(&names, nullptr, 10, backward, start, pRoute, &map, kVehicle, nullptr, nullptr,
                                       0, path.GetSize(), &nIndex, &nCount);
                    if (nCount != path.GetSize() || (bEmpty ? nIndex != 0 : nIndex < 0 || nIndex >= nCount))
                        std::abort();
                }
            }
        }
    }
    map.SetHelpMap(nullptr);
    return 0;
}
