/*
 * Collects invalid areas and paints window trees into bitmaps. An invalid rectangle climbs through
 * the parents, clipped at each level, and gathers in FPending of the root, which posts a WM_PAINT.
 * PaintNow then draws the pending part of the tree into the root's single surface and presents it;
 * PaintTo draws the same tree into another canvas's bitmap without touching the pending area.
 * Painting runs in device coordinates, and the canvas travels to the handlers as a pointer in
 * WParam.
 */
#include <algorithm>

#include "Platform/VCL/Controls.h"
#include "Platform/VCL/ControlsInternal.h"

TRect ControlsInternal::DeviceClipOf(const TCanvas& canvas)
{
    TRect logical = canvas.ClipRect();
    if (logical.IsEmpty())
        return {};
    TPoint a = canvas.LogicalToDevice(logical.TopLeft());
    TPoint b = canvas.LogicalToDevice(logical.BottomRight());
    return {a.X, a.Y, b.X, b.Y};
}

TRect TWinControl::NonClientMargins() const
{
    return {FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth};
}

TPoint TWinControl::ClientOffset() const
{
    TRect m = NonClientMargins();
    return {m.Left, m.Top};
}

// In client coordinates, so it starts at 0,0. Borders wider than the window give an empty area,
// not a negative one: width 10 with margins of 8 each side would be -6 and becomes 0.
TRect TWinControl::ClientRect() const
{
    TRect m = NonClientMargins();
    return {0, 0, std::max(0, Width() - m.Left - m.Right), std::max(0, Height() - m.Top - m.Bottom)};
}

void TWinControl::Invalidate()
{
    RootInvalidate({0, 0, Width(), Height()});
}

// Takes client coordinates. The cut with the client area keeps the request from spilling into the
// border.
void TWinControl::InvalidateRect(const TRect& rect)
{
    TPoint offset = ClientOffset();
    TRect client = ClientRect();
    client.Offset(offset.X, offset.Y);
    RootInvalidate(IntersectRect(OffsetRect(rect, offset.X, offset.Y), client));
}

// Invalid areas travel up to the window without parent, which paints them from the pump.
void TWinControl::RootInvalidate(const TRect& windowRect)
{
    if (!Visible())
        return;
    TRect r = IntersectRect(windowRect, {0, 0, Width(), Height()});
    if (r.IsEmpty())
        return;
    // The parent sees the area in its own client coordinates: {0,0,10,10} of a child at 20,5
    // becomes {20,5,30,15}. A hidden window on the way up ends the climb.
    if (TWinControl* parent = Parent()) {
        parent->InvalidateRect(OffsetRect(r, Left(), Top()));
        return;
    }
    FPending = UnionRect(FPending, r);
    // Further areas just join FPending while a paint message is outstanding. If posting reports
    // failure the flag stays false, and the next invalidation tries again.
    if (!FPaintPosted) {
        HWND window = Handle();
        FPaintPosted = FHandleSystem->PostMessage(window, WM_PAINT, 0, 0);
    }
}

void TWinControl::Update()
{
    PaintNow();
}

void TWinControl::SetZOrder(bool topMost)
{
    TWinControl* parent = Parent();
    if (!parent)
        return;
    // The order of FWindows is the painting order, so a real change has to be repainted.
    if (ControlsInternal::Restack(parent->FWindows, this, topMost))
        Invalidate();
}

TBitmap& TWinControl::Surface()
{
    TWinControl* root = RootOf(this);
    if (root != this)
        return root->Surface();
    if (!FSurface)
        FSurface = std::make_unique<TBitmap>();
    return *FSurface;
}

void TWinControl::PaintNow()
{
    TWinControl* root = RootOf(this);
    if (root != this) {
        root->PaintNow();
        return;
    }
    TBitmap& surface = Surface();
    // A resized surface has no usable content, so the whole window becomes pending.
    if (surface.Width() != Width() || surface.Height() != Height()) {
        surface.SetSize(Width(), Height());
        FPending = {0, 0, Width(), Height()};
    }
    TRect dirty = IntersectRect(FPending, {0, 0, Width(), Height()});
    // Cleared before painting, so areas invalidated by paint handlers are kept for the next round.
    FPending = {};
    if (dirty.IsEmpty())
        return;
    PaintTree(surface, {0, 0}, dirty);
    ControlsInternal::Present(this, Presentation::TNotice::Painted, dirty);
}

void TWinControl::PaintTo(TCanvas& canvas, int x, int y)
{
    if (!canvas.Bitmap())
        return;
    PaintTree(*canvas.Bitmap(), canvas.LogicalToDevice({x, y}), ControlsInternal::DeviceClipOf(canvas));
}

// Paints this window with its top-left at origin (device coordinates of target): the border,
// the background and the client area with the graphic children, then each windowed child on
// top, everything clipped to clip and to the client areas it lies in.
void TWinControl::PaintTree(TBitmap& target, TPoint origin, const TRect& clip)
{
    TRect window = Bounds(origin.X, origin.Y, Width(), Height());
    TRect area = IntersectRect(window, clip);
    if (area.IsEmpty())
        return;
    TRect m = NonClientMargins();
    TRect client{window.Left + m.Left, window.Top + m.Top, window.Right - m.Right, window.Bottom - m.Bottom};
    // The border is painted when there is one and the area reaches into it; a change wholly inside
    // the client area skips WM_NCPAINT.
    if (m != TRect{} && IntersectRect(area, client) != area) {
        ControlsInternal::Guarded(this, [&] {
            TCanvas dc(&target);
            dc.SetViewportOrg(origin);
            dc.SelectClipRect(&area);
            Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&dc), 0);
        });
    }
    TRect clientArea = IntersectRect(area, client);
    if (clientArea.IsEmpty())
        return;
    // A fresh canvas, so origin or clip changes made while painting the border do not carry over.
    // The background must come first, as the paint step draws over it.
    ControlsInternal::Guarded(this, [&] {
        TCanvas dc(&target);
        dc.SetViewportOrg(client.TopLeft());
        dc.SelectClipRect(&clientArea);
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    });
    // A copy, since paint handlers may change FWindows. The parent check then skips windows that
    // have moved elsewhere, and later entries cover earlier ones.
    std::vector<TWinControl*> windows = FWindows;
    for (TWinControl* w : windows)
        if (w->Parent() == this && w->Visible())
            w->PaintTree(target, {client.Left + w->Left(), client.Top + w->Top()}, clientArea);
}

void TWinControl::PaintWindow(TCanvas&) {}

// Draws the windowless children in list order, each with its own origin and clip, so that 0,0 is
// its top-left corner and it cannot draw over its neighbours.
void TWinControl::PaintControls(TCanvas& dc)
{
    TRect clip = ControlsInternal::DeviceClipOf(dc);
    if (clip.IsEmpty())
        return;
    std::vector<TControl*> graphics = FGraphics;
    for (TControl* c : graphics) {
        if (c->Parent() != this || !c->Visible())
            continue;
        TPoint topLeft = dc.LogicalToDevice({c->Left(), c->Top()});
        TRect r = IntersectRect(Bounds(topLeft.X, topLeft.Y, c->Width(), c->Height()), clip);
        if (r.IsEmpty())
            continue;
        int saved = dc.SaveDC();
        // The top-left was already converted to device coordinates, so a remaining window origin
        // would shift the child a second time.
        dc.SetWindowOrg({0, 0});
        dc.SetViewportOrg(topLeft);
        dc.SelectClipRect(&r);
        // Guarded keeps a throwing child from skipping RestoreDC, which would leave its clip in
        // force for the next one.
        ControlsInternal::Guarded(c, [&] { c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0); });
        dc.RestoreDC(saved);
    }
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& message)
{
    if (message.Msg == WM_PAINT) {
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam)) {
            // FCanvas is bound to the passed canvas just for the duration of Paint. A WM_PAINT
            // without a canvas does nothing, and neither case reaches the inherited handler.
            TCanvasBinding binding(FCanvas, *dc);
            Paint();
        }
        return;
    }
    TControl::WndProc(message);
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(TCanvas& dc)
{
    TCanvasBinding binding(FCanvas, dc);
    Paint();
}
