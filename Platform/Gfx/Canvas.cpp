/*
 * Keeps the canvas's drawing state and draws plain and focus rectangles and single pixels. Drawing
 * turns logical coordinates into device ones, then limits itself to the clip, whose rectangles
 * DeviceClip builds on demand from the region and the target's size. Code that changes the region
 * must call InvalidateClip, or the old rectangles stay in use. Pixel writes sit between Changing
 * and Changed so listeners hear of both ends.
 */
#include "Platform/Gfx/Canvas.h"

#include "Platform/Gfx/CanvasPixels.h"

// One level of SaveDC's stack. The target bitmap is not part of it, and SetBitmap drops all
// levels.
struct TCanvas::State {
    TRegion Clip;
    bool HasClip = false;
    TPoint WindowOrg;
    TPoint ViewportOrg;
    TPoint PenPos;
    DWORD CopyMode = SRCCOPY;
    TPen Pen;
    TBrush Brush;
    TFont Font;
};

using Ops = TCanvas::PixelOps;

TCanvas::TCanvas(TBitmap* target) : FTarget(target) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetBitmap(TBitmap* target)
{
    FTarget = target;
    ResetState();
}

// Pen, brush, font and copy mode survive a reset. Levels handed out by SaveDC before it can no
// longer be restored.
void TCanvas::ResetState()
{
    FClip = TRegion();
    FHasClip = false;
    FWindowOrg = {};
    FViewportOrg = {};
    FPenPos = {};
    FSaved.clear();
    InvalidateClip();
}

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
    if (FTarget)
        FTarget->Modified();
}

// The list is empty when there is no target or it has no area. The reference points at the cache
// itself, so the next rebuild changes its contents.
const std::vector<TRect>& TCanvas::DeviceClip() const
{
    // A target resized behind the canvas's back must never be drawn past its end.
    TSize size = FTarget ? TSize{FTarget->Width(), FTarget->Height()} : TSize{};
    if (!FClipValid || size != FClipSize) {
        FClipSize = size;
        FClipRects.clear();
        if (FTarget && FTarget->Width() > 0 && FTarget->Height() > 0) {
            TRect all{0, 0, FTarget->Width(), FTarget->Height()};
            if (!FHasClip) {
                FClipRects.push_back(all);
            } else {
                // Cuts a copy, so FClip keeps any part beyond the bitmap and can be cut afresh
                // when the size changes.
                TRegion r = FClip;
                r.Intersect(all);
                FClipRects = r.Rects();
            }
        }
        FClipValid = true;
    }
    return FClipRects;
}

TRect TCanvas::ClipRect() const
{
    TRect b = Ops::ClipBounds(*this);
    // An empty clip gives a zero rectangle rather than one shifted by the origins.
    if (b.IsEmpty())
        return {};
    TPoint tl = DeviceToLogical(b.TopLeft()), br = DeviceToLogical(b.BottomRight());
    return {tl.X, tl.Y, br.X, br.Y};
}

// The clip limits reading too: a point on the bitmap but outside the clip gives CLR_INVALID.
TColor TCanvas::Pixels(int x, int y) const
{
    TPoint d = LogicalToDevice({x, y});
    if (!FTarget || !Ops::InClip(*this, d.X, d.Y))
        return CLR_INVALID;
    return FTarget->Pixel(d.X, d.Y);
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    TPoint d = LogicalToDevice({x, y});
    if (!Drawable() || !Ops::InClip(*this, d.X, d.Y))
        return;
    Changing();
    Ops::Row(*this, d.Y)[d.X] = Ops::Px(color);
    Changed();
}

void TCanvas::FillRect(const TRect& rect)
{
    if (!Drawable() || !Ops::BrushVisible(*this))
        return;
    TRect r = IntersectRect(ToDevice(rect), Ops::ClipBounds(*this));
    Changing();
    // One memory fill per scan line (and clip rectangle).
    for (int y = r.Top; y < r.Bottom; ++y)
        Ops::BrushSpan(*this, y, r.Left, r.Right, pmCopy);
    Changed();
}

// Draws a frame one pixel thick with the brush. For {2, 2, 6, 5} rows 2 and 4 get columns 2 to 5,
// and row 3 gets only columns 2 and 5.
void TCanvas::FrameRect(const TRect& rect)
{
    if (!Drawable() || rect.IsEmpty() || !Ops::BrushVisible(*this))
        return;
    TRect r = ToDevice(rect);
    Changing();
    Ops::BrushSpan(*this, r.Top, r.Left, r.Right, pmCopy);
    if (r.Bottom - 1 > r.Top)
        Ops::BrushSpan(*this, r.Bottom - 1, r.Left, r.Right, pmCopy);
    TRect cb = Ops::ClipBounds(*this);
    for (int y = std::max(r.Top + 1, cb.Top); y < std::min(r.Bottom - 1, cb.Bottom); ++y) {
        Ops::BrushSpan(*this, y, r.Left, r.Left + 1, pmCopy);
        if (r.Right - 1 > r.Left)
            Ops::BrushSpan(*this, y, r.Right - 1, r.Right, pmCopy);
    }
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    if (!Drawable() || rect.IsEmpty())
        return;
    TRect r = ToDevice(rect);
    Changing();
    // Every other pixel of the frame inverted, so drawing it twice removes it.
    auto invert = [&](int x, int y) {
        // The parity comes from device coordinates: (2, 2) is inverted and (3, 2) is not. A second
        // call removes the frame only if it maps to the same device rectangle.
        if (((x + y) & 1) == 0 && Ops::InClip(*this, x, y))
            Ops::Row(*this, y)[x] ^= Ops::RgbMask;
    };
    TRect cb = Ops::ClipBounds(*this);
    for (int x = std::max(r.Left, cb.Left); x < std::min(r.Right, cb.Right); ++x) {
        invert(x, r.Top);
        // In a frame one pixel high both edges are the same row, and a second inversion would undo
        // the first. The side loop starts at Top + 1 for the same reason, to leave the corners
        // alone.
        if (r.Bottom - 1 > r.Top)
            invert(x, r.Bottom - 1);
    }
    for (int y = std::max(r.Top + 1, cb.Top); y < std::min(r.Bottom - 1, cb.Bottom); ++y) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left)
            invert(r.Right - 1, y);
    }
    Changed();
}

int TCanvas::SaveDC()
{
    auto s = std::make_unique<State>();
    s->Clip = FClip;
    s->HasClip = FHasClip;
    s->WindowOrg = FWindowOrg;
    s->ViewportOrg = FViewportOrg;
    s->PenPos = FPenPos;
    s->CopyMode = FCopyMode;
    s->Pen.Assign(FPen);
    s->Brush.Assign(FBrush);
    s->Font.Assign(FFont);
    FSaved.push_back(std::move(s));
    return static_cast<int>(FSaved.size());
}

bool TCanvas::RestoreDC(int level)
{
    int count = static_cast<int>(FSaved.size());
    if (level < 0)
        level = count + 1 + level;
    // With three saved states -1 means level 3 and -3 level 1; 0 and -4 are refused and change
    // nothing.
    if (level < 1 || level > count)
        return false;
    std::unique_ptr<State> s = std::move(FSaved[static_cast<std::size_t>(level - 1)]);
    // Drops the restored level and those above it: after RestoreDC(2) with three saved, one is
    // left.
    FSaved.resize(static_cast<std::size_t>(level - 1));
    FClip = s->Clip;
    FHasClip = s->HasClip;
    FWindowOrg = s->WindowOrg;
    FViewportOrg = s->ViewportOrg;
    FPenPos = s->PenPos;
    FCopyMode = s->CopyMode;
    // Assigning into the existing objects keeps pointers obtained from Pen, Brush and Font valid.
    FPen.Assign(s->Pen);
    FBrush.Assign(s->Brush);
    FFont.Assign(s->Font);
    InvalidateClip();
    return true;
}

void TCanvas::IntersectClipRect(const TRect& rect)
{
    TRect d = ToDevice(rect);
    if (!FHasClip) {
        // Without a clip region everything on the bitmap is drawable.
        FClip = TRegion(TRect{0, 0, FTarget ? FTarget->Width() : 0, FTarget ? FTarget->Height() : 0});
        // The flag tells an empty region, where nothing can be drawn, from no region, where the
        // whole bitmap can.
        FHasClip = true;
    }
    FClip.Intersect(d);
    InvalidateClip();
}

void TCanvas::ExcludeClipRect(const TRect& rect)
{
    TRect d = ToDevice(rect);
    if (!FHasClip) {
        FClip = TRegion(TRect{0, 0, FTarget ? FTarget->Width() : 0, FTarget ? FTarget->Height() : 0});
        FHasClip = true;
    }
    FClip.Exclude(d);
    InvalidateClip();
}

void TCanvas::SelectClipRect(const TRect* rect)
{
    if (!rect) {
        FClip = TRegion();
        FHasClip = false;
    } else {
        // Clip regions are selected in device coordinates, as the platform's SelectClipRgn takes them.
        FClip = TRegion(*rect);
        FHasClip = true;
    }
    InvalidateClip();
}

// The clip is held in device coordinates, so moving an origin neither shifts it nor makes the
// cached rectangles stale.
TPoint TCanvas::SetWindowOrg(TPoint origin)
{
    TPoint old = FWindowOrg;
    FWindowOrg = origin;
    return old;
}

TPoint TCanvas::SetViewportOrg(TPoint origin)
{
    TPoint old = FViewportOrg;
    FViewportOrg = origin;
    return old;
}

// Moves add up. From origin (0, 0), a shift by (10, 5) gives (-10, -5), which puts logical (0, 0)
// at device (10, 5).
void TCanvas::MoveWindowOrg(int dx, int dy) { FWindowOrg = {FWindowOrg.X - dx, FWindowOrg.Y - dy}; }

// Compares the font's values on each call, so a change made through the Font pointer is noticed
// without any notification.
std::shared_ptr<TFontFace> TCanvas::Face()
{
    bool test = TextRender::TestFontForAll();
    if (!FFace || FFaceName != FFont.Name() || FFaceHeight != FFont.Height() || FFaceStyle != FFont.Style() ||
        FFaceTestMode != test) {
        FFace = TextRender::FaceFor(FFont);
        FFaceName = FFont.Name();
        FFaceHeight = FFont.Height();
        FFaceStyle = FFont.Style();
        FFaceTestMode = test;
    }
    return FFace;
}
