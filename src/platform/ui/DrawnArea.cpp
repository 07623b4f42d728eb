/*
 * Keeps the tile mask behind CDrawnArea, with one byte per 32-pixel tile and a count of marked
 * tiles. The record turns whole once every tile is marked, and a whole record skips all tile work.
 * Add and AddWhole pass each mark on to the follower, and Reset marks the follower whole. SwapWith
 * lets both followers compare the two records before their contents change places. GetRects turns
 * the mask back into rectangles, merging equal runs down the rows.
 */
#include "platform/ui/DrawnArea.h"

#include <algorithm>
#include <utility>

void CDrawnArea::Reset(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // Rounds up: a width of 100 gives (100 + 31) / 32 = 4 columns, the last covering pixels 96 to
    // 99.
    m_columns = (m_width + kTileSize - 1) / kTileSize;
    m_rows = (m_height + kTileSize - 1) / kTileSize;
    m_tiles.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), 0);
    m_nMarked = 0;
    // A new image's pixels are unknown, so the record is whole with base 0, and the follower hears
    // that its image changed everywhere.
    m_bWhole = TRUE;
    m_base = 0;
    if (m_pFollower)
        m_pFollower->AddWhole();
}

void CDrawnArea::SetCopyOf(std::uint64_t base)
{
    Clear();
    m_base = base;
}

void CDrawnArea::Clear()
{
    // The fill is skipped when no tile is counted; AddWhole sets the flag without touching the
    // tiles.
    if (m_nMarked > 0)
        std::fill(m_tiles.begin(), m_tiles.end(), std::uint8_t{0});
    m_nMarked = 0;
    m_bWhole = FALSE;
}

void CDrawnArea::MarkTiles(const CRect& rect)
{
    // A whole record already covers everything, so its tiles and count are left as they are.
    if (m_bWhole)
        return;
    const int x0 = std::max<int>(rect.left, 0);
    const int y0 = std::max<int>(rect.top, 0);
    const int x1 = std::min<int>(rect.right, m_width);
    const int y1 = std::min<int>(rect.bottom, m_height);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Right and bottom are exclusive: a rectangle from x 10 to 64 gives x1 = 64, so c1 = 63 / 32 =
    // 1 and columns 0 to 1 are marked.
    const int c1 = (x1 - 1) / kTileSize;
    const int r1 = (y1 - 1) / kTileSize;
    for (int r = y0 / kTileSize; r <= r1; ++r)
    {
        std::uint8_t* row = m_tiles.data() + static_cast<size_t>(r) * static_cast<size_t>(m_columns);
        for (int c = x0 / kTileSize; c <= c1; ++c)
        {
            // Only tiles not marked before are counted, so marking the same area twice keeps the
            // count exact.
            m_nMarked += row[c] == 0 ? 1 : 0;
            row[c] = 1;
        }
    }
    if (m_nMarked == m_columns * m_rows)
        m_bWhole = TRUE;
}

void CDrawnArea::Add(const CRect& rect)
{
    MarkTiles(rect);
    if (m_pFollower)
        m_pFollower->Add(rect);
}

void CDrawnArea::AddWhole()
{
    m_bWhole = TRUE;
    if (m_pFollower)
        m_pFollower->AddWhole();
}

void CDrawnArea::GetRects(std::vector<CRect>& rects) const
{
    rects.clear();
    if (m_bWhole)
    {
        if (m_width > 0 && m_height > 0)
            rects.emplace_back(0, 0, m_width, m_height);
        return;
    }
    if (m_nMarked == 0)
        return;
    for (int r = 0; r < m_rows; ++r)
    {
        const std::uint8_t* row = m_tiles.data() + static_cast<size_t>(r) * static_cast<size_t>(m_columns);
        const int top = r * kTileSize;
        const int bottom = std::min(m_height, top + kTileSize);
        for (int c = 0; c < m_columns;)
        {
            if (row[c] == 0)
            {
                ++c;
                continue;
            }
            const int first = c;
            while (c < m_columns && row[c] != 0)
                ++c;
            // The last column is cut to the image: with width 100 and c = 4 the run ends at 100,
            // not 128.
            const CRect run(first * kTileSize, top, std::min(m_width, c * kTileSize), bottom);
            // A run under the same run of the row above makes that one taller.
            auto above = std::find_if(rects.rbegin(), rects.rend(), [&](const CRect& one) {
                return one.bottom == top && one.left == run.left && one.right == run.right;
            });
            // Tiles 0 and 1 marked in rows 0 and 1 give one rectangle (0, 0, 64, 64) rather than
            // two.
            if (above != rects.rend())
                above->bottom = bottom;
            else
                rects.push_back(run);
        }
    }
}

void CDrawnArea::AddDifference(const CDrawnArea& a, const CDrawnArea& b)
{
    if (m_bWhole)
        return;
    // Tile indices only line up, and the base only proves equality, when both records have this
    // size, share a known base and neither is whole; otherwise everything may differ.
    const bool comparable = a.m_base != 0 && a.m_base == b.m_base && !a.m_bWhole && !b.m_bWhole &&
                            a.m_width == m_width && a.m_height == m_height && b.m_width == m_width &&
                            b.m_height == m_height;
    if (!comparable)
    {
        m_bWhole = TRUE;
        return;
    }
    for (size_t i = 0; i < m_tiles.size(); ++i)
    {
        // A tile drawn on in either image since both were copies of the base may differ; tiles
        // already marked here are not counted again.
        if (m_tiles[i] == 0 && (a.m_tiles[i] | b.m_tiles[i]) != 0)
        {
            m_tiles[i] = 1;
            ++m_nMarked;
        }
    }
    if (m_nMarked == m_columns * m_rows)
        m_bWhole = TRUE;
}

void CDrawnArea::SwapWith(CDrawnArea& other)
{
    // The followers must be told before the exchange, while each record still describes its own
    // image; the marked union is the same for both orders of a and b.
    if (m_pFollower)
        m_pFollower->AddDifference(*this, other);
    if (other.m_pFollower)
        other.m_pFollower->AddDifference(*this, other);
    // The follower pointers are not exchanged, so each record keeps its own follower.
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_columns, other.m_columns);
    std::swap(m_rows, other.m_rows);
    m_tiles.swap(other.m_tiles);
    std::swap(m_nMarked, other.m_nMarked);
    std::swap(m_bWhole, other.m_bWhole);
    std::swap(m_base, other.m_base);
}
