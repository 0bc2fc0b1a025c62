#include "Source/Controls/Qel_Grafx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

const TEnumInfo GradientDirectionInfo{
    "TGradientDirection",
    {"gdDiagonalUp", "gdDiagonalDown", "gdHorizontalEnd", "gdHorizontalCenter", "gdHorizontalBox", "gdVerticalEnd",
     "gdVerticalCenter", "gdVerticalBox", "gdSquareBox", "gdBigSquareBox"}};

namespace {

// The colours of a run of n steps from `from` toward `to`: each channel in 16.16 fixed point
// moves by ((to << 16) - (from << 16)) / n a step, truncated toward zero.
class TColorRun {
public:
    TColorRun(TColor from, TColor to, int n)
    {
        for (int i = 0; i < 3; ++i) {
            std::int64_t a = (from >> (8 * i)) & 0xFF, b = (to >> (8 * i)) & 0xFF;
            FStart[i] = a << 16;
            FDelta[i] = ((b << 16) - (a << 16)) / n;
        }
    }

    TColor At(int k) const
    {
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = static_cast<int>(((FStart[i] + k * FDelta[i]) >> 16) & 0xFF);
        return RGB(c[0], c[1], c[2]);
    }

private:
    std::int64_t FStart[3] = {};
    std::int64_t FDelta[3] = {};
};

// The fewest steps a band takes.
int BandLength(int steps, bool box)
{
    if (steps <= 8)
        return std::max(steps, 1);
    return (box ? 256 : 255) / steps + 1;
}

// Gathers steps 0 .. count-1 into bands of one colour: at least minLength steps, then as long
// as the next step has the same colour; paint(first, end, colour) for each.
template <class ColourAt, class Paint>
void Bands(int count, int minLength, ColourAt colourAt, Paint paint)
{
    int k = 0;
    while (k < count) {
        TColor c = colourAt(k);
        int end = std::min(k + minLength, count);
        while (end < count && colourAt(end) == c)
            ++end;
        paint(k, end, c);
        k = end;
    }
}

class TGradientPainter {
public:
    TGradientPainter(TCanvas* canvas, int width, int height, int steps, TColor start, TColor stop)
        : C(canvas), W(width), H(height), Steps(steps), Start(start), Stop(stop)
    {
    }

    void Fill(const TRect& r, TColor color)
    {
        C->Brush()->SetColor(color);
        C->FillRect(r);
    }

    // Horizontal bands (rows) or vertical bands (columns), painted on an 8-pixel strip and then
    // copied across.
    void Lines(bool rows, bool centre)
    {
        int length = rows ? H : W;
        auto stripe = [&](int from, int to, TColor color) {
            Fill(rows ? Rect(0, from, 8, to) : Rect(from, 0, to, 8), color);
        };
        int minLength = BandLength(Steps, false);
        if (!centre) {
            TColorRun run(Stop, Start, length);
            Bands(length, minLength, [&](int k) { return run.At(k); },
                  [&](int k0, int k1, TColor c) { stripe(length - k1, length - k0, c); });
        } else {
            int middle = length / 2;
            TColorRun toEdge(Stop, Start, middle + 1);
            Bands(middle + 1, minLength, [&](int k) { return toEdge.At(k); },
                  [&](int k0, int k1, TColor c) { stripe(middle - k1 + 1, middle - k0 + 1, c); });
            // The far half is empty for lengths of 1 and 2.
            int rest = length - middle - 1;
            if (rest > 0) {
                TColorRun toMiddle(Start, Stop, rest);
                Bands(rest, minLength, [&](int k) { return toMiddle.At(k); },
                      [&](int k0, int k1, TColor c) { stripe(length - k1, length - k0, c); });
            }
        }
        if (rows)
            ReplicateBlit(C, 0, 0, 8, H, W, H);
        else
            ReplicateBlit(C, 0, 0, W, 8, W, H);
    }

    // Concentric rectangles: L-shaped bands from the centre out to the top-left corner, then
    // mirrored into the other quadrants.
    void Box(int insetX, int insetY)
    {
        int qw = (W + 1) / 2, qh = (H + 1) / 2;
        int gx = std::max((W - 1) / 2 - insetX, 0), gy = std::max((H - 1) / 2 - insetY, 0);
        int n = std::max(gx, gy) + 1;
        std::int64_t dx = (static_cast<std::int64_t>(gx) << 16) / n;
        std::int64_t dy = (static_cast<std::int64_t>(gy) << 16) / n;
        // The last band reaches the corner even where the fixed-point steps fall short of it.
        auto edge = [&](int g, std::int64_t d, int k) {
            return k >= n - 1 ? 0 : static_cast<int>(((static_cast<std::int64_t>(g) << 16) - k * d) >> 16);
        };
        TColorRun run(Stop, Start, n);
        int innerX = qw, innerY = qh;
        Bands(n, BandLength(Steps, true), [&](int k) { return run.At(k); }, [&](int, int k1, TColor c) {
            int ex = edge(gx, dx, k1 - 1), ey = edge(gy, dy, k1 - 1);
            Fill(Rect(ex, ey, qw, innerY), c);
            Fill(Rect(ex, innerY, innerX, qh), c);
            innerX = ex;
            innerY = ey;
        });
        MirrorQuadrants(C, W, H);
    }

    // Bands parallel to one diagonal from one corner to the opposite one, as quadrilaterals in
    // two halves; `down` is the picture mirrored top to bottom.
    void Diagonal(bool down)
    {
        if (Start == Stop) {
            Fill(Rect(0, 0, W, H), Start);
            return;
        }
        int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H))) + 1;
        int m = n / 2;
        TColorRun run(Start, Stop, n);
        std::int64_t dx = (static_cast<std::int64_t>(W) << 16) / m;
        std::int64_t dy = (static_cast<std::int64_t>(H) << 16) / m;
        // Each half ends exactly on its far line, so the two halves meet without a seam.
        auto px = [&](int j) { return j >= m ? W : static_cast<int>((j * dx) >> 16); };
        auto py = [&](int j) { return j >= m ? H : static_cast<int>((j * dy) >> 16); };
        auto quad = [&](TPoint a, TPoint b, TPoint c, TPoint d, TColor color) {
            TPoint points[] = {a, b, c, d};
            C->Brush()->SetColor(color);
            C->Polygon(points);
        };
        int minLength = BandLength(Steps, false);
        Bands(m, minLength, [&](int k) { return run.At(k); }, [&](int k0, int k1, TColor c) {
            quad({0, H - py(k0)}, {px(k0), H}, {px(k1), H}, {0, H - py(k1)}, c);
        });
        Bands(m, minLength, [&](int k) { return run.At(m + k); }, [&](int k0, int k1, TColor c) {
            quad({px(k0), 0}, {W, H - py(k0)}, {W, H - py(k1)}, {px(k1), 0}, c);
        });
        // Mirroring the pixels, not the bands, keeps the two directions exact images of each
        // other: polygons are sampled at the top-left corner of each pixel.
        if (down)
            C->StretchBlt(0, 0, W, H, C, 0, H, W, -H, SRCCOPY);
    }

private:
    TCanvas* C;
    int W;
    int H;
    int Steps;
    TColor Start;
    TColor Stop;
};

} // namespace

void DrawGradientRect(TCanvas* Canvas, const TRect& Bounds, TGradientDirection Direction, TColor StartColor,
                      TColor StopColor, int Steps)
{
    int w = Bounds.Width(), h = Bounds.Height();
    // An empty area has no steps to divide the colours into.
    if (w <= 0 || h <= 0)
        return;
    TBitmap work(w, h);
    TCanvas* c = work.Canvas();
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetStyle(bsSolid);
    TGradientPainter painter(c, w, h, Steps, ColorToRGB(StartColor) & 0xFFFFFF, ColorToRGB(StopColor) & 0xFFFFFF);
    switch (Direction) {
    case gdHorizontalEnd: painter.Lines(true, false); break;
    case gdVerticalEnd: painter.Lines(false, false); break;
    case gdHorizontalCenter: painter.Lines(true, true); break;
    case gdVerticalCenter: painter.Lines(false, true); break;
    case gdHorizontalBox: painter.Box(w / 4, 0); break;
    case gdVerticalBox: painter.Box(0, h / 4); break;
    case gdSquareBox: painter.Box(0, 0); break;
    case gdBigSquareBox: painter.Box(w / 4, h / 4); break;
    case gdDiagonalUp: painter.Diagonal(false); break;
    case gdDiagonalDown: painter.Diagonal(true); break;
    }
    Canvas->Draw(Bounds.Left, Bounds.Top, &work);
}

void DrawTransparentGlyph(TCanvas* Canvas, TBitmap* Glyph, const TRect& DestRect, TColor TransparentColor,
                          const TRect& SourceRect)
{
    int w = DestRect.Width(), h = DestRect.Height();
    if (!Glyph || Glyph->Empty() || w <= 0 || h <= 0 || SourceRect.IsEmpty())
        return;
    TBitmap work(w, h);
    work.Canvas()->StretchBlt(0, 0, w, h, Glyph->Canvas(), SourceRect.Left, SourceRect.Top, SourceRect.Width(),
                              SourceRect.Height(), SRCCOPY);
    std::unique_ptr<TBitmap> mask = work.CreateMask(TransparentColor);
    Canvas->MaskedStretchBlt(0, 0, w, h, work.Canvas(), 0, 0, w, h, *mask, 0, 0);
}

void ReplicateBlit(TCanvas* DC, int X, int Y, int FilledWidth, int FilledHeight, int Width, int Height, DWORD Rop)
{
    // Nothing painted to copy from: doubling nothing would never finish.
    if (FilledWidth <= 0 || FilledHeight <= 0 || Width <= 0 || Height <= 0)
        return;
    int columns = std::min(FilledWidth, Width);
    for (int filled = FilledHeight; filled < Height;) {
        int h = std::min(filled, Height - filled);
        DC->BitBlt(X, Y + filled, columns, h, DC, X, Y, Rop);
        filled += h;
    }
    for (int filled = FilledWidth; filled < Width;) {
        int w = std::min(filled, Width - filled);
        DC->BitBlt(X + filled, Y, w, Height, DC, X, Y, Rop);
        filled += w;
    }
}

void MirrorQuadrants(TCanvas* DC, int Width, int Height)
{
    int halfW = Width / 2, halfH = Height / 2;
    // The painted quadrant of an odd width includes the centre column; it goes down with the
    // rest so the bottom half has no unpainted seam.
    int quadrantW = (Width + 1) / 2;
    if (halfH > 0 && quadrantW > 0)
        DC->StretchBlt(0, Height - halfH, quadrantW, halfH, DC, 0, halfH, quadrantW, -halfH, SRCCOPY);
    if (halfW > 0 && Height > 0)
        DC->StretchBlt(Width - halfW, 0, halfW, Height, DC, halfW, 0, -halfW, Height, SRCCOPY);
}
