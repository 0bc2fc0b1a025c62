#pragma once
#include <vector>

#include "Platform/Gfx/Geometry.h"

// A clip region as a list of disjoint rectangles: enough for intersecting and excluding
// rectangles, which is all that painting asks of it.
class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const TRect& r);

    bool IsEmpty() const { return FRects.empty(); }
    const std::vector<TRect>& Rects() const { return FRects; }
    TRect Bounds() const;
    bool Contains(int x, int y) const;

    void Intersect(const TRect& r);
    void Exclude(const TRect& r);
    void Offset(int dx, int dy);

    friend bool operator==(const TRegion&, const TRegion&) = default;

private:
    std::vector<TRect> FRects;
};
