/*
 * Copies, stretches and combines pixel rectangles on the canvas's bitmap. The public calls check
 * their arguments, shift positions to device coordinates and describe the pixel rule in a BlitOp;
 * Blit then does the scaling, mirroring and clipping for them all. Extents are passed on as given,
 * because the origins only shift and never scale. Draw goes through StretchDraw, which sends
 * bitmaps to DrawBitmap and lets other graphics draw themselves.
 */
#include <cstdlib>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/CanvasPixels.h"

using Ops = TCanvas::PixelOps;

// RasterOp counts only for Rop, Key for Transparent and ReplaceWithBrush, and the mask fields for
// Masked. Mask is borrowed and must live until Blit returns. The defaults describe a plain copy.
struct TCanvas::BlitOp {
    enum Kind { Rop, Transparent, Masked, Alpha, ReplaceWithBrush } Op = Rop;
    DWORD RasterOp = SRCCOPY;
    std::uint32_t Key = 0; // the transparent or replaced colour (RGB bits)
    const TBitmap* Mask = nullptr;
    int MaskX = 0;
    int MaskY = 0;
};

namespace {

// The third byte of a raster code is a truth table indexed by pattern (bit 2), source (bit 1) and
// destination (bit 0). The source matters if entries differing only in bit 1 differ. SRCCOPY has
// 0xCC: 0x33 against 0x00, so it does; PATCOPY has 0xF0: 0x30 on both sides, so it does not.
bool UsesSource(DWORD rop)
{
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}

// The same test on bit 2 compares the two halves of the table: 0xF0 gives 0xF against 0x0, 0xCC
// gives 0xC twice.
bool UsesPattern(DWORD rop)
{
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// Mixes s over d by the straight alpha in the top byte of s. Adding 127 rounds to the nearest
// value: 200 over 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150.
std::uint32_t Blend(std::uint32_t s, std::uint32_t d)
{
    std::uint32_t a = s >> 24;
    if (a == 255)
        return s & Ops::RgbMask;
    if (a == 0)
        return d;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

// Copies (stretching, mirroring where one extent is negative) the source rectangle of src onto
// the device rectangle (x, y, w, h). Each destination pixel takes the source pixel under its
// centre. Source pixels outside src are not copied.
bool TCanvas::Blit(int x, int y, int w, int h, const TBitmap* src, int sx, int sy, int sw, int sh, const BlitOp& op)
{
    if (!Drawable() || w == 0 || h == 0)
        return true;
    bool rop = op.Op == BlitOp::Rop;
    bool needSource = !rop || UsesSource(op.RasterOp);
    // A missing source is a failure, but an empty source or extent is a success that draws
    // nothing.
    if (needSource && (!src || src->Empty() || sw == 0 || sh == 0))
        return !src ? false : true;
    // Two negative extents cancel out, so only a difference in sign mirrors. The source is then
    // taken from its lower edge: sx 10 with sw -4 covers columns 6 to 9.
    bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
    TRect dest = TRect{x, y, x + w, y + h}.Normalized();
    int sl = std::min(sx, sx + sw), st = std::min(sy, sy + sh);
    int swa = std::abs(sw), sha = std::abs(sh);
    TRect vis = IntersectRect(dest, Ops::ClipBounds(*this));
    if (vis.IsEmpty())
        return true;
    Changing();

    // A copy within one bitmap reads from a snapshot, so overlapping areas come out right.
    std::vector<std::uint32_t> snapshot;
    const std::uint32_t* srcBits = nullptr;
    int srcW = 0, srcH = 0;
    if (needSource) {
        srcBits = src->Bits();
        srcW = src->Width();
        srcH = src->Height();
        if (src == FTarget) {
            snapshot.assign(srcBits, srcBits + static_cast<std::size_t>(srcW) * static_cast<std::size_t>(srcH));
            srcBits = snapshot.data();
        }
    }
    // Works from pixel centres, in 64 bits so the product cannot overflow. Stretching 2 pixels to
    // 4 gives 0, 0, 1, 1, or 1, 1, 0, 0 mirrored; shrinking 4 to 2 picks 1 and 3.
    auto sourceIndex = [](int i, int destLen, int srcLen, bool mirror) {
        std::int64_t s = (2LL * i + 1) * srcLen / (2LL * destLen);
        return static_cast<int>(mirror ? srcLen - 1 - s : s);
    };
    // The column mapping is the same for every row, so it is worked out once. Entries may lie
    // outside the source and are checked before use.
    std::vector<int> columns(static_cast<std::size_t>(vis.Width()));
    for (int dx = vis.Left; dx < vis.Right; ++dx)
        columns[static_cast<std::size_t>(dx - vis.Left)] =
            needSource ? sl + sourceIndex(dx - dest.Left, dest.Width(), swa, mirrorX) : 0;
    bool pattern = rop && UsesPattern(op.RasterOp);
    std::uint32_t brushKey = 0;

    for (int dy = vis.Top; dy < vis.Bottom; ++dy) {
        int syp = needSource ? st + sourceIndex(dy - dest.Top, dest.Height(), sha, mirrorY) : 0;
        if (needSource && (syp < 0 || syp >= srcH))
            continue;
        const std::uint32_t* srow = needSource ? srcBits + static_cast<std::ptrdiff_t>(syp) * srcW : nullptr;
        const std::uint32_t* mrow = nullptr;
        if (op.Op == BlitOp::Masked) {
            // The mask is lined up with the source rectangle, not the destination, so it stretches
            // and mirrors along with the picture. Rows beyond the mask are left out.
            int my = op.MaskY + (syp - st);
            if (!op.Mask || my < 0 || my >= op.Mask->Height())
                continue;
            mrow = op.Mask->ScanLine(my);
        }
        Ops::ForSpan(*this, dy, vis.Left, vis.Right, [&](std::uint32_t* row, int a, int b) {
            for (int dx = a; dx < b; ++dx) {
                int sxp = columns[static_cast<std::size_t>(dx - vis.Left)];
                std::uint32_t s = 0;
                if (needSource) {
                    if (sxp < 0 || sxp >= srcW)
                        continue;
                    s = srow[sxp];
                }
                std::uint32_t& d = row[dx];
                switch (op.Op) {
                case BlitOp::Rop: {
                    std::uint32_t p = 0;
                    // Where the brush gives no colour, the destination's own colour stands in for
                    // the pattern.
                    if (pattern && !Ops::BrushAt(*this, dx, dy, p))
                        p = d & Ops::RgbMask;
                    d = Ops::Rop3(op.RasterOp, p, s, d);
                    break;
                }
                case BlitOp::Transparent:
                    // Only the colour bits are compared and written, so an alpha byte in the
                    // source neither hides a match nor reaches the target.
                    if ((s & Ops::RgbMask) != op.Key)
                        d = s & Ops::RgbMask;
                    break;
                case BlitOp::Masked: {
                    int mx = op.MaskX + (sxp - sl);
                    // Only pure white masks a pixel out; a light grey still lets the source
                    // through.
                    if (mx >= 0 && mx < op.Mask->Width() && (mrow[mx] & Ops::RgbMask) != Ops::RgbMask)
                        d = s & Ops::RgbMask;
                    break;
                }
                case BlitOp::Alpha:
                    d = Blend(s, d);
                    break;
                // Pixels of the key colour take the brush, and keep the destination where the
                // brush gives no colour.
                case BlitOp::ReplaceWithBrush:
                    if ((s & Ops::RgbMask) != op.Key)
                        d = s & Ops::RgbMask;
                    else if (Ops::BrushAt(*this, dx, dy, brushKey))
                        d = brushKey;
                    break;
                }
            }
        });
    }
    Changed();
    return true;
}

// Source positions are logical in the source canvas, so its origins apply. Its clip does not,
// since Blit is handed only the bitmap.
static TPoint SourceDevice(TCanvas* source, int sx, int sy)
{
    return source ? source->LogicalToDevice({sx, sy}) : TPoint{sx, sy};
}

bool TCanvas::BitBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, DWORD rop)
{
    // Equal extents map each pixel to itself, and as their signs always match, BitBlt never
    // mirrors.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool TCanvas::StretchBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, int sw, int sh,
                         DWORD rop)
{
    TPoint d = LogicalToDevice({x, y});
    TPoint s = SourceDevice(source, sx, sy);
    BlitOp op;
    op.RasterOp = rop;
    // Codes that ignore the source, such as PATCOPY, work without one.
    if (UsesSource(rop) && !source)
        return false;
    return Blit(d.X, d.Y, width, height, source ? source->Bitmap() : nullptr, s.X, s.Y, sw, sh, op);
}

bool TCanvas::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (UsesSource(rop))
        return false;
    TPoint d = LogicalToDevice({x, y});
    BlitOp op;
    op.RasterOp = rop;
    // The zero source extents do no harm, because Blit checks them only when the operation needs a
    // source.
    return Blit(d.X, d.Y, width, height, nullptr, 0, 0, 0, 0, op);
}

bool TCanvas::TransparentBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, int sw, int sh,
                             TColor transparentColor)
{
    // The platform refuses mirrored transparent copies.
    if (!source || width < 0 || height < 0 || sw < 0 || sh < 0)
        return false;
    TPoint d = LogicalToDevice({x, y});
    TPoint s = SourceDevice(source, sx, sy);
    BlitOp op;
    op.Op = BlitOp::Transparent;
    // The key must have the form of a stored pixel word, as Blit compares it with the source's
    // words directly.
    op.Key = Ops::Px(transparentColor);
    return Blit(d.X, d.Y, width, height, source->Bitmap(), s.X, s.Y, sw, sh, op);
}

bool TCanvas::MaskedStretchBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, int sw, int sh,
                               const TBitmap& mask, int mx, int my)
{
    if (!source)
        return false;
    TPoint d = LogicalToDevice({x, y});
    TPoint s = SourceDevice(source, sx, sy);
    BlitOp op;
    op.Op = BlitOp::Masked;
    op.Mask = &mask;
    // Mask offsets are plain pixels of the mask; no origin is applied to them.
    op.MaskX = mx;
    op.MaskY = my;
    return Blit(d.X, d.Y, width, height, source->Bitmap(), s.X, s.Y, sw, sh, op);
}

// A transparent colour wins over alpha, and CopyMode counts only when the bitmap has neither.
void TCanvas::DrawBitmap(const TRect& rect, const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return;
    TPoint d = LogicalToDevice(rect.TopLeft());
    BlitOp op;
    if (bitmap.Transparent()) {
        op.Op = BlitOp::Transparent;
        op.Key = Ops::Px(bitmap.TransparentColor());
    } else if (bitmap.AlphaFormat() == afDefined) {
        op.Op = BlitOp::Alpha;
    } else {
        op.RasterOp = FCopyMode;
    }
    Blit(d.X, d.Y, rect.Width(), rect.Height(), &bitmap, 0, 0, bitmap.Width(), bitmap.Height(), op);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic))
        DrawBitmap(rect, *bitmap);
    else
        graphic->Draw(*this, rect);
}

// The result is dropped, so a missing source with a copy mode that needs one simply draws nothing.
void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect)
{
    StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), source, sourceRect.Left, sourceRect.Top,
               sourceRect.Width(), sourceRect.Height(), FCopyMode);
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& sourceRect, TColor color)
{
    if (!bitmap)
        return;
    TPoint d = LogicalToDevice(dest.TopLeft());
    BlitOp op;
    op.Op = BlitOp::ReplaceWithBrush;
    op.Key = Ops::Px(color);
    // Here sourceRect is in the bitmap's own pixels, whereas CopyRect shifts it by the source
    // canvas's origins.
    Blit(d.X, d.Y, dest.Width(), dest.Height(), bitmap, sourceRect.Left, sourceRect.Top, sourceRect.Width(),
         sourceRect.Height(), op);
}
