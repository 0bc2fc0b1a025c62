/*
 * Draws lines, polygons, rectangles, ellipses and rounded rectangles by working out the device
 * pixels itself and handing them to the clipped pixel helpers. A public drawing method checks that
 * it can paint, converts logical to device coordinates, and brackets the painting with Changing
 * and Changed. Outlines made of segments go through StrokeChain, which walks thin lines pixel by
 * pixel and gathers wide ones in a mask; curved shapes are painted row by row from spans. Polygons
 * and rectangles are filled before they are outlined, so the outline lies on top.
 */
#include <cmath>
#include <cstdlib>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/CanvasPixels.h"

using Ops = TCanvas::PixelOps;

namespace {

// The platform's cosmetic dash patterns: on and off lengths in pixels.
struct DashPattern {
    int Count;
    // Even entries are drawn lengths and odd ones gaps. Total must equal their sum, since DashOn
    // reduces positions by it.
    int Lengths[6];
    int Total;
};

// Null means an unbroken line, which is also the answer for psClear, so callers have to test for
// that style themselves.
const DashPattern* DashOf(TPenStyle style)
{
    static const DashPattern dash{2, {18, 6}, 24};
    static const DashPattern dot{2, {3, 3}, 6};
    static const DashPattern dashDot{4, {9, 6, 3, 6}, 24};
    static const DashPattern dashDotDot{6, {9, 3, 3, 3, 3, 3}, 24};
    switch (style) {
    case psDash: return &dash;
    case psDot: return &dot;
    case psDashDot: return &dashDot;
    case psDashDotDot: return &dashDotDot;
    default: return nullptr;
    }
}

// The position must not be negative. For psDashDot, 40 reduces to 16; taking off 9 and then 6
// leaves 1, which falls in the third entry, so the pixel is drawn.
bool DashOn(const DashPattern& p, std::int64_t pos)
{
    int at = static_cast<int>(pos % p.Total);
    for (int i = 0; i < p.Count; ++i) {
        if (at < p.Lengths[i])
            return (i & 1) == 0;
        at -= p.Lengths[i];
    }
    return false;
}

// The octants whose error term takes a bias, so that a line and its reverse share their pixels.
int LineBias(std::int64_t dx, std::int64_t dy)
{
    // The bias matters where the line passes exactly between two pixels. From (0,0) to (2,1) is
    // octant 1 and passes through (1,0); the reverse is octant 5, whose bias of 1 makes it step
    // early and choose (1,0) as well.
    int octant;
    if (dy > 0)
        octant = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
    else
        octant = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
    return (octant == 3 || octant == 5 || octant == 6 || octant == 8) ? 1 : 0;
}

// The span [xl, xr] of row y of the ellipse filling box, or false. Rows and columns are rounded
// to the nearest pixel, so the ellipse touches all four sides of its box and is symmetric.
bool EllipseSpan(const TRect& box, int y, int& xl, int& xr)
{
    long w = static_cast<long>(box.Right) - box.Left, h = static_cast<long>(box.Bottom) - box.Top;
    if (w <= 0 || h <= 0 || y < box.Top || y >= box.Bottom)
        return false;
    // Doubled coordinates from the centre: u = 2x + 1 - (2 Left + W), v likewise.
    long a = w - 1, b = h - 1;
    // Doubling keeps centres of even-sized boxes whole. In a box from 0 to 5 both ways, a and b
    // are 4, and row 0 has v = |1 - 5| = 4.
    long v = std::labs(2L * y + 1 - (2L * box.Top + h));
    long u;
    // A one-column or one-row box has no curve. Taking these cases first also keeps a zero b out
    // of the divisions below.
    if (a == 0) {
        u = 0;
    } else if (b == 0) {
        u = a;
    } else {
        double ad = static_cast<double>(a), bd = static_cast<double>(b), vd = static_cast<double>(v);
        // The larger of two roundings wins: byRow rounds the edge along the row, and byColumn
        // keeps a pixel whose column reaches this row. For the 5 by 5 box, row 0 gives 1 and about
        // 2.65, so u becomes 2.
        double byRow = ad * std::sqrt(std::max(0.0, 1.0 - vd * vd / (bd * bd))) + 1.0;
        double byColumn = v <= 1 ? ad : ad * std::sqrt(std::max(0.0, 1.0 - (vd - 1) * (vd - 1) / (bd * bd)));
        double bound = std::min(ad, std::max(byRow, byColumn));
        // The small addition keeps a result that floating point left just under a whole number
        // from losing a step.
        u = static_cast<long>(std::floor(bound + 1e-9));
        // Pixel centres in this row lie at values of u with the parity of a, so an odd difference
        // moves in by one. That also makes the halvings below exact, even for negative
        // coordinates. With a = 4 and u = 2 the span is columns 1 to 3.
        if ((u - a) % 2 != 0)
            --u;
        if (u < 0)
            return false;
    }
    xl = static_cast<int>((2L * box.Left + a - u) / 2);
    xr = static_cast<int>((2L * box.Left + a + u) / 2);
    return true;
}

// Gives the inclusive span of row y for a box with elliptical corners, where ew and eh are the
// full diameters of the corner ellipse. Rows between the corners run the whole width.
bool RoundRectSpan(const TRect& box, int ew, int eh, int y, int& xl, int& xr)
{
    long w = static_cast<long>(box.Right) - box.Left, h = static_cast<long>(box.Bottom) - box.Top;
    if (w <= 0 || h <= 0 || y < box.Top || y >= box.Bottom)
        return false;
    // Limiting the diameters to the box keeps the corner ellipses inside it, so the EllipseSpan
    // calls below get a row within their box and their results need no test.
    ew = static_cast<int>(std::min<long>(ew, w));
    eh = static_cast<int>(std::min<long>(eh, h));
    xl = box.Left;
    xr = box.Right - 1;
    if (ew <= 1 || eh <= 1)
        return true;
    int dummy = 0;
    // The row's centre is compared with the corner's centre in doubled units. The left ellipse
    // supplies xl and the right one xr: a 20 by 10 box at the origin with 5 by 5 corners has row 0
    // running from column 1 to 18.
    if (2L * y + 1 < 2L * box.Top + eh) {
        EllipseSpan({box.Left, box.Top, box.Left + ew, box.Top + eh}, y, xl, dummy);
        EllipseSpan({box.Right - ew, box.Top, box.Right, box.Top + eh}, y, dummy, xr);
    } else if (2L * y + 1 > 2L * box.Bottom - eh) {
        EllipseSpan({box.Left, box.Bottom - eh, box.Left + ew, box.Bottom}, y, xl, dummy);
        EllipseSpan({box.Right - ew, box.Bottom - eh, box.Right, box.Bottom}, y, dummy, xr);
    }
    return true;
}

} // namespace

// Walks a one-pixel line in device coordinates along its longer axis. After k steps the shorter
// axis has moved m pixels, the rounded value of k * dm / dM. dashPos carries the dash phase from
// one segment to the next.
void TCanvas::StrokeLine(TPoint a, TPoint b, bool lastPixel, int& dashPos)
{
    std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X, dy = static_cast<std::int64_t>(b.Y) - a.Y;
    bool xMajor = std::llabs(dx) > std::llabs(dy);
    std::int64_t dM = xMajor ? std::llabs(dx) : std::llabs(dy), dm = xMajor ? std::llabs(dy) : std::llabs(dx);
    // Without the last pixel, a segment whose ends coincide has no length and paints nothing.
    std::int64_t len = dM + (lastPixel ? 1 : 0);
    if (len == 0)
        return;
    const DashPattern* dash = DashOf(FPen.Style());
    bool opaqueGaps = FBrush.Style() == bsSolid;
    std::uint32_t penPx = Ops::Px(FPen.Color()), gapPx = Ops::Px(FBrush.Color());
    TPenMode mode = FPen.Mode();
    int bias = LineBias(dx, dy);
    int xinc = dx < 0 ? -1 : 1, yinc = dy < 0 ? -1 : 1;
    int majInc = xMajor ? xinc : yinc, minInc = xMajor ? yinc : xinc;
    std::int64_t maj0 = xMajor ? a.X : a.Y, min0 = xMajor ? a.Y : a.X;

    // Only the steps whose major coordinate lies inside the clip bounds are walked.
    TRect cb = Ops::ClipBounds(*this);
    // Step k maps to maj0 + k * majInc, so the clip bounds turn into limits on k. A line starting
    // at x = -1000000 with clip columns 0 to 99 starts at step 1000000 and takes at most 100
    // steps. The other axis is left to the clip test in PlotRop.
    std::int64_t lo = xMajor ? cb.Left : cb.Top, hi = (xMajor ? cb.Right : cb.Bottom) - 1;
    std::int64_t kmin = 0, kmax = len - 1;
    if (cb.IsEmpty()) {
        kmax = -1;
    } else if (majInc > 0) {
        kmin = std::max<std::int64_t>(kmin, lo - maj0);
        kmax = std::min<std::int64_t>(kmax, hi - maj0);
    } else {
        kmin = std::max<std::int64_t>(kmin, maj0 - hi);
        kmax = std::min<std::int64_t>(kmax, maj0 - lo);
    }
    if (dM > 0 && kmin <= kmax) {
        // The state at the first visible step, worked out directly; 128 bits hold the products of
        // coordinates near the 32-bit limits.
        __int128 m128 = 2 * static_cast<__int128>(dm) * kmin - dM + bias, den = 2 * static_cast<__int128>(dM);
        // This is division rounded up for either sign, because C++ division truncates toward zero.
        // At step 0 the numerator is not positive, so m starts at 0.
        m128 = m128 >= 0 ? (m128 + den - 1) / den : -((-m128) / den);
        std::int64_t m = static_cast<std::int64_t>(m128);
        // The error term belongs to the step after kmin, since the loop plots first and then
        // decides whether to move sideways. Starting it anywhere else would shift the visible
        // pixels when the clip changes.
        std::int64_t err = static_cast<std::int64_t>(2 * static_cast<__int128>(dm) * (kmin + 1) - dM - den * m);
        for (std::int64_t k = kmin; k <= kmax; ++k) {
            std::int64_t pm = maj0 + k * majInc, pn = min0 + m * minInc;
            int x = static_cast<int>(xMajor ? pm : pn), y = static_cast<int>(xMajor ? pn : pm);
            // The phase uses k counted from the true start of the line, so clipping does not move
            // the dashes. Gaps take the brush colour if the brush is solid and are left alone
            // otherwise.
            if (!dash || DashOn(*dash, dashPos + k))
                Ops::PlotRop(*this, x, y, penPx, mode);
            else if (opaqueGaps)
                Ops::PlotRop(*this, x, y, gapPx, mode);
            if (err + bias > 0) {
                ++m;
                err += 2 * dm - 2 * dM;
            } else {
                err += 2 * dm;
            }
        }
    } else if (dM == 0 && kmin <= kmax) {
        Ops::PlotRop(*this, a.X, a.Y, penPx, mode);
    }
    // The full length counts, clipped steps included. Keeping just the remainder preserves the
    // phase: 50 pixels of psDash advance it by 2, as 48 is two whole periods.
    dashPos += static_cast<int>(len % (dash ? dash->Total : 1));
}

namespace {

// The pixels within half the pen width of a chain of segments, each painted once.
struct WideMask {
    TRect Box;
    std::vector<std::uint8_t> Bits;

    // The box is cut to the clip bounds before the mask is allocated, so memory follows the
    // visible area and not the length of the stroke.
    WideMask(const TRect& clipBounds, std::span<const TPoint> pts, int width)
    {
        TRect b;
        int r = width / 2 + 1;
        for (const auto& p : pts)
            b = UnionRect(b, TRect{p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1});
        Box = IntersectRect(b, clipBounds);
        Bits.assign(static_cast<std::size_t>(std::max(0, Box.Width())) * static_cast<std::size_t>(std::max(0, Box.Height())), 0);
    }

    // Marks pixels by their distance to the nearest point of the segment. Marks from several
    // segments merge in the mask, so a joint is not painted twice, which would show in a mode such
    // as pmXor.
    void AddSegment(TPoint a, TPoint b, int width)
    {
        double r = width / 2.0, r2 = r * r;
        int ir = width / 2 + 1;
        TRect seg = IntersectRect(TRect{std::min(a.X, b.X) - ir, std::min(a.Y, b.Y) - ir, std::max(a.X, b.X) + ir + 1,
                                        std::max(a.Y, b.Y) + ir + 1},
                                  Box);
        double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
        for (int y = seg.Top; y < seg.Bottom; ++y)
            for (int x = seg.Left; x < seg.Right; ++x) {
                // Clamping t to the ends is what makes the caps round. A segment of zero length
                // keeps t at 0 and becomes a disc: width 3 has r2 = 2.25, which takes in the
                // diagonal neighbour at squared distance 2 but not the pixel two columns away at
                // 4.
                double t = len2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / len2, 0.0, 1.0) : 0.0;
                double ex = x - (a.X + t * dx), ey = y - (a.Y + t * dy);
                if (ex * ex + ey * ey <= r2 + 1e-9)
                    Bits[static_cast<std::size_t>(y - Box.Top) * static_cast<std::size_t>(Box.Width()) +
                         static_cast<std::size_t>(x - Box.Left)] = 1;
            }
    }
};

} // namespace

// The mask must be row by row and exactly the size of box. The colour comes from the pen or the
// brush, but the mode is the pen's in both cases.
void TCanvas::FillMask(const TRect& box, const std::vector<std::uint8_t>& mask, bool pen)
{
    std::uint32_t px = Ops::Px(pen ? FPen.Color() : FBrush.Color());
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            if (mask[static_cast<std::size_t>(y - box.Top) * static_cast<std::size_t>(box.Width()) +
                     static_cast<std::size_t>(x - box.Left)])
                Ops::PlotRop(*this, x, y, px, FPen.Mode());
}

// 1-pixel lines leave out each end point (a closed chain comes back to its start); wider pens
// are round-capped strokes painted once.
void TCanvas::StrokeChain(std::span<const TPoint> pts, bool closed)
{
    if (pts.empty())
        return;
    int width = FPen.Width();
    // One phase runs through the whole chain, so dashes continue around corners instead of
    // starting again at each point.
    int dashPos = 0;
    // Each segment leaves its end to the segment that starts there, so inner joints are painted
    // once. An open chain from (0,0) to (3,0) therefore paints columns 0 to 2.
    if (width <= 1) {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            StrokeLine(pts[i], pts[i + 1], false, dashPos);
        if (closed && pts.size() > 1)
            StrokeLine(pts.back(), pts.front(), false, dashPos);
        return;
    }
    WideMask mask(Ops::ClipBounds(*this), pts, width);
    if (mask.Box.IsEmpty())
        return;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        mask.AddSegment(pts[i], pts[i + 1], width);
    if (closed && pts.size() > 1)
        mask.AddSegment(pts.back(), pts.front(), width);
    // A lone point has no segment, so a zero-length one stands in for it and leaves a round dot;
    // the thin branch paints nothing for it.
    if (pts.size() == 1)
        mask.AddSegment(pts[0], pts[0], width);
    FillMask(mask.Box, mask.Bits, true);
}

// The position stays in logical coordinates and is converted when LineTo uses it, so a change of
// mapping in between affects it.
void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; }

void TCanvas::LineTo(int x, int y)
{
    // The start must be read before FPenPos is overwritten. The position moves even if nothing can
    // be painted.
    TPoint from = LogicalToDevice(FPenPos), to = LogicalToDevice({x, y});
    FPenPos = {x, y};
    if (!Drawable() || FPen.Style() == psClear)
        return;
    Changing();
    TPoint chain[] = {from, to};
    StrokeChain(chain, false);
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    if (!Drawable() || FPen.Style() == psClear || points.size() < 2)
        return;
    std::vector<TPoint> dev;
    for (const auto& p : points)
        dev.push_back(LogicalToDevice(p));
    Changing();
    StrokeChain(dev, false);
    Changed();
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    if (!Drawable() || points.size() < 2)
        return;
    std::vector<TPoint> dev;
    for (const auto& p : points)
        dev.push_back(LogicalToDevice(p));
    Changing();
    if (Ops::BrushVisible(*this)) {
        // Alternate filling: a row is sampled at its integer y; a span starts at the first pixel
        // at or right of an edge and ends before the next one, top edges in, bottom edges out.
        int ymin = dev[0].Y, ymax = dev[0].Y;
        for (const auto& p : dev) {
            ymin = std::min(ymin, p.Y);
            ymax = std::max(ymax, p.Y);
        }
        TRect cb = Ops::ClipBounds(*this);
        std::vector<std::int64_t> xs;
        for (int y = std::max(ymin, cb.Top); y < std::min(ymax, cb.Bottom); ++y) {
            xs.clear();
            for (std::size_t i = 0; i < dev.size(); ++i) {
                TPoint p = dev[i], q = dev[(i + 1) % dev.size()];
                // Horizontal edges cross no sampled row and would make den zero below; their ends
                // are covered by the neighbouring edges.
                if (p.Y == q.Y)
                    continue;
                if (p.Y > q.Y)
                    std::swap(p, q);
                // Top included and bottom excluded means that a vertex where one edge ends and the
                // next goes on counts once. This keeps the number of crossings even, as the
                // pairing below needs.
                if (y < p.Y || y >= q.Y)
                    continue;
                __int128 num = static_cast<__int128>(static_cast<std::int64_t>(y) - p.Y) * (static_cast<std::int64_t>(q.X) - p.X);
                __int128 den = static_cast<std::int64_t>(q.Y) - p.Y;
                // Rounded up to the first pixel at or right of the edge: from (0,0) to (3,2), row
                // 1 has 3 / 2, which gives 2. The mirrored edge to (-3,2) gives -1.
                __int128 step = num >= 0 ? (num + den - 1) / den : -((-num) / den);
                xs.push_back(p.X + static_cast<std::int64_t>(step));
            }
            std::sort(xs.begin(), xs.end());
            // Crossings pair up from left to right, so regions enclosed twice stay empty. Clamping
            // to the clip bounds also makes the values fit an int again.
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                int x0 = static_cast<int>(std::clamp<std::int64_t>(xs[i], cb.Left, cb.Right));
                int x1 = static_cast<int>(std::clamp<std::int64_t>(xs[i + 1], cb.Left, cb.Right));
                Ops::BrushSpan(*this, y, x0, x1, FPen.Mode());
            }
        }
    }
    if (FPen.Style() != psClear) {
        StrokeChain(dev, true);
    }
    Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!Drawable())
        return;
    TRect r = ToDevice({left, top, right, bottom});
    if (r.IsEmpty())
        return;
    Changing();
    TPenMode mode = FPen.Mode();
    TRect cb = Ops::ClipBounds(*this);
    // Without an outline the last row and column are left out: a device rectangle from (0,0) to
    // (10,8) fills columns 0 to 8 and rows 0 to 6.
    if (FPen.Style() == psClear) {
        for (int y = std::max(r.Top, cb.Top); y < std::min(r.Bottom - 1, cb.Bottom); ++y)
            Ops::BrushSpan(*this, y, r.Left, r.Right - 1, mode);
        Changed();
        return;
    }
    for (int y = std::max(r.Top + 1, cb.Top); y < std::min(r.Bottom - 1, cb.Bottom); ++y)
        Ops::BrushSpan(*this, y, r.Left + 1, r.Right - 1, mode);
    int width = FPen.Width();
    // The outline runs on pixel centres, hence the -1 on the far sides. A wide pen straddles this
    // path, so psInsideFrame moves it in: at width 5 it moves by 2, and the stroke then reaches
    // back to the rectangle's edge and not beyond.
    TRect path{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    if (FPen.Style() == psInsideFrame && width > 1)
        path = InflateRect(path, -(width / 2), -(width / 2));
    int dashPos = 0;
    if (width <= 1 && (path.Left == path.Right || path.Top == path.Bottom)) {
        // A one-pixel-wide rectangle is a single line; walking it both ways would paint twice.
        StrokeLine(path.TopLeft(), path.BottomRight(), true, dashPos);
    } else {
        TPoint chain[] = {{path.Left, path.Top}, {path.Right, path.Top}, {path.Right, path.Bottom}, {path.Left, path.Bottom}};
        StrokeChain(chain, true);
    }
    Changed();
}

// Paints an ellipse or rounded rectangle one row at a time, giving the pen the two ends and the
// brush the middle. The pieces of a row do not overlap, so modes that combine with the target act
// once per pixel.
void TCanvas::PaintShape(const TRect& box, int ew, int eh)
{
    // ew < 0 asks for an ellipse, otherwise a rounded rectangle with that corner ellipse.
    auto span = [&](const TRect& b, int cw, int ch, int y, int& xl, int& xr) {
        // The choice of shape reads the outer ew and not cw, so callers may reduce the corner
        // sizes to 0 without an ellipse turning into a rectangle.
        return ew < 0 ? EllipseSpan(b, y, xl, xr) : RoundRectSpan(b, cw, ch, y, xl, xr);
    };
    TPenMode mode = FPen.Mode();
    TRect cb = Ops::ClipBounds(*this);
    if (FPen.Style() == psClear) {
        TRect inner{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
        int cw = std::max(0, ew - 1), ch = std::max(0, eh - 1);
        for (int y = std::max(inner.Top, cb.Top); y < std::min(inner.Bottom, cb.Bottom); ++y) {
            int xl, xr;
            if (span(inner, cw, ch, y, xl, xr))
                Ops::BrushSpan(*this, y, xl, xr + 1, mode);
        }
        return;
    }
    int width = FPen.Width();
    int inset = width - 1;
    TRect inner = InflateRect(box, -inset, -inset);
    int icw = std::max(0, ew - 2 * inset), ich = std::max(0, eh - 2 * inset);
    for (int y = std::max(box.Top, cb.Top); y < std::min(box.Bottom, cb.Bottom); ++y) {
        int xl, xr;
        if (!span(box, ew, eh, y, xl, xr))
            continue;
        // The interior: inside the shape on this row and on both neighbouring rows (1-pixel pen),
        // or inside the shape shrunk by the pen width.
        int il = xl + 1, ir = xr - 1;
        bool interior;
        if (width <= 1) {
            int al, ar, bl, br;
            interior = span(box, ew, eh, y - 1, al, ar) && span(box, ew, eh, y + 1, bl, br);
            if (interior) {
                // A pixel counts as inside if the rows above and below cover it too. In a 5 by 5
                // ellipse row 0 spans 1 to 3 and row 1 spans 0 to 4, so row 1 has its interior at
                // 1 to 3 and pen at 0 and 4.
                il = std::max({il, al, bl});
                ir = std::min({ir, ar, br});
            }
        } else {
            interior = !inner.IsEmpty() && span(inner, icw, ich, y, il, ir);
        }
        if (interior && il <= ir) {
            Ops::BrushSpan(*this, y, il, ir + 1, mode);
            Ops::PenSpan(*this, y, xl, il);
            Ops::PenSpan(*this, y, ir + 1, xr + 1);
        } else {
            // With no interior the entire row belongs to the outline, as on the top and bottom
            // rows of a thin shape.
            Ops::PenSpan(*this, y, xl, xr + 1);
        }
    }
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!Drawable())
        return;
    TRect box = ToDevice({left, top, right, bottom});
    if (box.IsEmpty())
        return;
    Changing();
    PaintShape(box, -1, -1);
    Changed();
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (!Drawable())
        return;
    TRect box = ToDevice({left, top, right, bottom});
    if (box.IsEmpty())
        return;
    Changing();
    // Corner sizes are taken by magnitude; a negative width passed on would select the ellipse in
    // PaintShape.
    PaintShape(box, std::max(0, std::abs(ellipseWidth)), std::max(0, std::abs(ellipseHeight)));
    Changed();
}
