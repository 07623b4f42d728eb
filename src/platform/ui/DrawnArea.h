#pragma once
// A record of where an image was drawn on, kept beside the image so that a
// painter that redraws a frame over a known background copies back only
// the parts that were drawn over, and a window puts on screen only the
// parts that changed.
//
// The record is conservative: it may hold more than what was drawn, never
// less. It keeps a coarse mask of square tiles; a drawing that cannot be
// bounded cheaply marks the whole image. A record also says which content
// its image was a copy of before the drawing it holds began (the base, a
// content id of the source; 0 when unknown). Two images whose records have
// the same non-zero base can differ only where either record is marked.
//
// A record may pass everything marked on it on to a second record (its
// follower), which then gathers all changes of the image over a longer
// time: the window keeps in one what changed since it was last shown. When
// two images exchange their pixels their records are exchanged too, and
// each follower learns where its image changed.
//
// Coordinates are device pixels of the image; everything outside the size
// given to Reset is ignored.

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

class CDrawnArea
{
public:
    // The side of a tile in pixels: small enough that a few markers cost a
    // few tiles, large enough that a whole window is a mask of a few
    // thousand bytes.
    static constexpr int kTileSize = 32;

    CDrawnArea() = default;
    CDrawnArea(const CDrawnArea&) = delete;
    CDrawnArea& operator=(const CDrawnArea&) = delete;

    // A new image of that size: drawn all over, copy of nothing known.
    void Reset(int width, int height);
    // The image is now a copy of the content `base` and nothing was drawn
    // on it since.
    void SetCopyOf(std::uint64_t base);
    // Nothing is marked any more (the base stays as it is).
    void Clear();

    void Add(const CRect& rect);
    void AddWhole();

    BOOL IsWhole() const { return m_bWhole; }
    BOOL IsEmpty() const { return !m_bWhole && m_nMarked == 0; }
    std::uint64_t GetBase() const { return m_base; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The marked area as rectangles inside the image (runs of tiles along
    // each row of tiles, cut to the image); the whole image when whole.
    void GetRects(std::vector<CRect>& rects) const;

    void SetFollower(CDrawnArea* follower) { m_pFollower = follower; }
    // The images of the two records exchange their pixels: the followers
    // learn where their image changed, then the records change places
    // (each keeps its own follower).
    void SwapWith(CDrawnArea& other);

private:
    // Marks on this record alone where images with the records a and b can
    // differ.
    void AddDifference(const CDrawnArea& a, const CDrawnArea& b);
    void MarkTiles(const CRect& rect);

    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::uint8_t> m_tiles;
    int m_nMarked = 0;
    BOOL m_bWhole = TRUE;
    std::uint64_t m_base = 0;
    CDrawnArea* m_pFollower = nullptr;
};
