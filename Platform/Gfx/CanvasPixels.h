/*
 * Turns device coordinates and colours into writes on the canvas's target bitmap, with the clip
 * region applied on the way. The row painters first split a span over the clip rectangles and then
 * combine pen or brush colour with the pixels, by a plain fill in copy mode and by a raster
 * operation otherwise. Spans and rectangles are half-open, and a pixel holds its colour in the low
 * 24 bits. Nothing here announces a change, so the calling drawing method brackets its painting
 * with Changing and Changed.
 */
#pragma once
// Pixel-level helpers shared by the canvas's source files; not for use outside the canvas.
#include <algorithm>
#include <cstdint>

#include "Platform/Gfx/Canvas.h"

struct TCanvas::PixelOps {
    static constexpr std::uint32_t RgbMask = 0x00FFFFFFu;

    static std::uint32_t Px(TColor c) { return ColorToPixel(ColorToRGB(c) & 0xFFFFFF); }

    // The sixteen binary raster operations of the pen modes.
    static std::uint32_t Rop2(TPenMode mode, std::uint32_t p, std::uint32_t d)
    {
        std::uint32_t r = 0;
        switch (mode) {
        case pmBlack: r = 0; break;
        case pmWhite: r = ~0u; break;
        case pmNop: r = d; break;
        case pmNot: r = ~d; break;
        case pmCopy: r = p; break;
        case pmNotCopy: r = ~p; break;
        case pmMergePenNot: r = p | ~d; break;
        case pmMaskPenNot: r = p & ~d; break;
        case pmMergeNotPen: r = ~p | d; break;
        case pmMaskNotPen: r = ~p & d; break;
        case pmMerge: r = p | d; break;
        case pmNotMerge: r = ~(p | d); break;
        case pmMask: r = p & d; break;
        case pmNotMask: r = ~(p & d); break;
        case pmXor: r = p ^ d; break;
        case pmNotXor: r = ~(p ^ d); break;
        }
        // The complementing modes also set the unused high byte, and the mask clears it again:
        // pmNot on 0x00FF0000 gives 0x0000FFFF.
        return r & RgbMask;
    }

    // A ternary raster operation over pattern, source and destination bits.
    static std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
    {
        // Bits 16 to 23 of the code are the truth table; SRCCOPY, 0x00CC0020, yields 0xCC and so
        // returns the source.
        unsigned table = (rop >> 16) & 0xFF;
        switch (table) {
        case 0xCC: return s;
        case 0x88: return s & d;
        case 0xEE: return (s | d) & RgbMask;
        case 0x66: return (s ^ d) & RgbMask;
        case 0x33: return ~s & RgbMask;
        case 0xF0: return p;
        case 0x55: return ~d & RgbMask;
        case 0x00: return 0;
        case 0xFF: return RgbMask;
        default: break;
        }
        // Bit k of the table answers for the pattern, source and destination bits that equal bits
        // 2, 1 and 0 of k. Table 0xC0 has bits 6 and 7 set, and their two terms join to p & s.
        std::uint32_t r = 0;
        for (unsigned k = 0; k < 8; ++k)
            if (table & (1u << k))
                r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        return r & RgbMask;
    }

    static bool InClip(const TCanvas& c, int x, int y)
    {
        for (const auto& r : c.DeviceClip())
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
                return true;
        return false;
    }

    // The bounds can hold points that lie in no clip rectangle, so they serve to shorten loops;
    // InClip or ForSpan still decides what is painted.
    static TRect ClipBounds(const TCanvas& c)
    {
        TRect b;
        for (const auto& r : c.DeviceClip())
            b = UnionRect(b, r);
        return b;
    }

    // The row is not checked here, so callers clip y first. The cast widens the product before it
    // could overflow an int.
    static std::uint32_t* Row(TCanvas& c, int y) { return c.FTarget->Bits() + static_cast<std::ptrdiff_t>(y) * c.FTarget->Width(); }

    // Calls f(row, x0, x1) for the visible pieces of the device span [x0, x1) on row y.
    template <class F>
    static void ForSpan(TCanvas& c, int y, int x0, int x1, F&& f)
    {
        if (x0 >= x1)
            return;
        // One span can yield several calls: [2, 10) over clip columns [0, 4) and [6, 20) gives (2,
        // 4) and (6, 10).
        for (const auto& r : c.DeviceClip()) {
            if (y < r.Top || y >= r.Bottom)
                continue;
            int a = std::max(x0, r.Left), b = std::min(x1, r.Right);
            if (a < b)
                f(Row(c, y), a, b);
        }
    }

    static void PlotRop(TCanvas& c, int x, int y, std::uint32_t px, TPenMode mode)
    {
        if (!InClip(c, x, y))
            return;
        std::uint32_t& d = Row(c, y)[x];
        d = Rop2(mode, px, d);
    }

    // The brush's colour at a device point, or false where a hatch or a clear brush leaves it.
    static bool BrushAt(TCanvas& c, int x, int y, std::uint32_t& px)
    {
        const TBrush& b = c.FBrush;
        if (TBitmap* pattern = b.Bitmap(); pattern && !pattern->Empty()) {
            int w = pattern->Width(), h = pattern->Height();
            // The second modulo brings negative coordinates into the pattern: x = -3 with w = 8
            // gives -3, then 5.
            int px0 = ((x % w) + w) % w, py0 = ((y % h) + h) % h;
            px = pattern->ScanLine(py0)[px0] & RgbMask;
            return true;
        }
        px = Px(b.Color());
        int hx = x & 7, hy = y & 7;
        switch (b.Style()) {
        case bsSolid: return true;
        case bsClear: return false;
        case bsHorizontal: return hy == 0;
        case bsVertical: return hx == 0;
        case bsFDiagonal: return hx == hy;
        case bsBDiagonal: return hx == 7 - hy;
        case bsCross: return hx == 0 || hy == 0;
        case bsDiagCross: return hx == hy || hx == 7 - hy;
        }
        return false;
    }

    static bool BrushVisible(const TCanvas& c) { return c.FBrush.Style() != bsClear || c.FBrush.Bitmap(); }

    // Fills the device span [x0, x1) on row y with the brush, through the pen mode unless copy.
    static void BrushSpan(TCanvas& c, int y, int x0, int x1, TPenMode mode)
    {
        if (!BrushVisible(c))
            return;
        // A bitmap takes precedence over the style in BrushAt, so a solid brush that carries one
        // still needs the per-pixel path.
        bool plain = c.FBrush.Style() == bsSolid && !c.FBrush.Bitmap();
        std::uint32_t solid = Px(c.FBrush.Color());
        ForSpan(c, y, x0, x1, [&](std::uint32_t* row, int a, int b) {
            if (plain && mode == pmCopy) {
                std::fill(row + a, row + b, solid);
                return;
            }
            for (int x = a; x < b; ++x) {
                std::uint32_t px;
                if (plain)
                    px = solid;
                else if (!BrushAt(c, x, y, px))
                    continue;
                row[x] = Rop2(mode, px, row[x]);
            }
        });
    }

    // Ignores the pen's style, so callers must rule out psClear first, and a dashed pen gives a
    // solid run here.
    static void PenSpan(TCanvas& c, int y, int x0, int x1)
    {
        std::uint32_t px = Px(c.FPen.Color());
        TPenMode mode = c.FPen.Mode();
        ForSpan(c, y, x0, x1, [&](std::uint32_t* row, int a, int b) {
            if (mode == pmCopy)
                std::fill(row + a, row + b, px);
            else
                for (int x = a; x < b; ++x)
                    row[x] = Rop2(mode, px, row[x]);
        });
    }
};
