/*
 * Keeps a clip area as a list of non-empty rectangles that never overlap. The constructor stores
 * at most one, and Intersect and Exclude build a new list from the old and swap it in.
 */
#include "Platform/Gfx/Region.h"

TRegion::TRegion(const TRect& r)
{
    TRect n = r.Normalized();
    if (!n.IsEmpty())
        FRects.push_back(n);
}

TRect TRegion::Bounds() const
{
    TRect b;
    for (const auto& r : FRects)
        b = UnionRect(b, r);
    return b;
}

bool TRegion::Contains(int x, int y) const
{
    for (const auto& r : FRects)
        if (r.Contains({x, y}))
            return true;
    return false;
}

void TRegion::Intersect(const TRect& clip)
{
    TRect c = clip.Normalized();
    std::vector<TRect> out;
    for (const auto& r : FRects) {
        TRect i = IntersectRect(r, c);
        if (!i.IsEmpty())
            out.push_back(i);
    }
    FRects.swap(out);
}

void TRegion::Exclude(const TRect& hole)
{
    TRect h = hole.Normalized();
    if (h.IsEmpty())
        return;
    std::vector<TRect> out;
    for (const auto& r : FRects) {
        // Cutting (4, 4, 6, 6) out of (0, 0, 10, 10) leaves (0, 0, 10, 4), (0, 6, 10, 10), (0, 4,
        // 4, 6) and (6, 4, 10, 6). The side pieces span only the hole's rows, which keeps them
        // clear of the bands.
        TRect i = IntersectRect(r, h);
        if (i.IsEmpty()) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: the bands above and below the hole, then left and right of it.
        if (r.Top < i.Top)
            out.push_back({r.Left, r.Top, r.Right, i.Top});
        if (i.Bottom < r.Bottom)
            out.push_back({r.Left, i.Bottom, r.Right, r.Bottom});
        if (r.Left < i.Left)
            out.push_back({r.Left, i.Top, i.Left, i.Bottom});
        if (i.Right < r.Right)
            out.push_back({i.Right, i.Top, r.Right, i.Bottom});
    }
    FRects.swap(out);
}

void TRegion::Offset(int dx, int dy)
{
    for (auto& r : FRects)
        r.Offset(dx, dy);
}
