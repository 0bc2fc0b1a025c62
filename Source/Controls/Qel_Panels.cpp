/*
 * Draws two controls that hold others: a container that keeps a frame's width free around its
 * children and stretches a picture over its client area, and a panel that can swap the base
 * class's drawing for a flat or gradient look. Setters ignore an unchanged value, realign where
 * the children's area depends on the new one, and invalidate, so the fields take effect at the
 * next Paint. AdjustClientRect gives the layout its insets, and PaintKit composes the panel in a
 * work bitmap. FOldBounds carries the panel's last bounds from one size or move message to the
 * next.
 */
#include "Source/Controls/Qel_Panels.h"

const TEnumInfo RoundStyleInfo{"TRoundStyle", {"rtTop", "rtBottom"}};
const TEnumInfo VisualStyleInfo{"TVisualStyle", {"vsClassic", "vsGradient"}};

namespace {

// Everything except right and centre falls to DT_LEFT, so the result is always one valid
// horizontal flag for DrawText.
UINT AlignmentFlag(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

// Sets the style as well as the colour, because the design-time outlines in Paint leave the brush
// at bsClear, with which a fill would paint nothing.
void Fill(TCanvas* canvas, const TRect& r, TColor color)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

} // namespace

// ---- TQelContainer ----

void TQelContainer::DefineProperties(TPublisher<TQelContainer>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Font", "ParentColor", "ParentFont",
                                 "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "OnClick",
                                 "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                                 "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
    // Picture has no setter: callers change the object itself, and its OnChange handler does the
    // repainting.
    published.Integer("FrameWidth", &TQelContainer::FrameWidth, &TQelContainer::SetFrameWidth)
        .Set("FrameSides", &TQelContainer::FrameSides, &TQelContainer::SetFrameSides, SideInfo, "TSides")
        .Object<TPicture>("Picture", &TQelContainer::Picture, nullptr, "TPicture")
        .Event("OnPaint", &TQelContainer::OnPaint, "TNotifyEvent");
}

TQelContainer::TQelContainer(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                     csReplicatable});
    SetBounds(0, 0, 250, 150);
    // The only repaint trigger for a new or altered picture. Layout does not depend on the
    // picture, so no Realign is needed.
    FPicture.OnChange = [this](TObject*) { Invalidate(); };
}

void TQelContainer::SetFrameWidth(int value)
{
    if (FFrameWidth == value)
        return;
    // The width has to be stored before Realign, which lays the children out again from what
    // AdjustClientRect returns.
    FFrameWidth = value;
    Realign();
    Invalidate();
}

void TQelContainer::SetFrameSides(TSides value)
{
    if (FFrameSides == value)
        return;
    FFrameSides = value;
    Realign();
    Invalidate();
}

// Takes the frame's width off the chosen sides, after the base class's own insets. For a base
// rectangle of 250 x 150, a width of 4 on the left and top gives (4, 4, 250, 150). Paint draws no
// frame in this strip; it only stays free of aligned children.
void TQelContainer::AdjustClientRect(TRect& rect) const
{
    TCustomControl::AdjustClientRect(rect);
    if (FFrameSides.Contains(sdLeft))
        rect.Left += FFrameWidth;
    if (FFrameSides.Contains(sdRight))
        rect.Right -= FFrameWidth;
    if (FFrameSides.Contains(sdTop))
        rect.Top += FFrameWidth;
    if (FFrameSides.Contains(sdBottom))
        rect.Bottom -= FFrameWidth;
}

void TQelContainer::Paint()
{
    TCanvas* canvas = Canvas();
    TRect client = ClientRect();
    // The colour goes down first, so it shows through wherever the picture leaves pixels
    // unpainted, and covers the whole client area when there is no picture.
    Fill(canvas, client, Color());
    if (!FPicture.Empty())
        canvas->StretchDraw(client, FPicture.Graphic());
    // Only in the designer: a dashed outline of the control and, if the insets make a difference,
    // a dotted one of the area left for children. The clear brush keeps the rectangles from
    // filling over the picture.
    if (ComponentState().Contains(csDesigning)) {
        canvas->Pen()->SetStyle(psDash);
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(client);
        TRect inner = client;
        AdjustClientRect(inner);
        if (inner != client) {
            canvas->Pen()->SetStyle(psDot);
            canvas->Rectangle(inner);
        }
        // Gives the pen back solid, so an OnPaint handler does not start with dotted lines.
        canvas->Pen()->SetStyle(psSolid);
    }
    if (OnPaint)
        OnPaint(this);
}

void TQelContainer::WndProc(TMessage& message)
{
    // A result of 1 tells Windows the background is done. Paint covers the whole client area
    // anyway, and erasing first would make it flicker.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TCustomControl::WndProc(message);
}

// ---- TQelCustomPanel ----

TQelCustomPanel::TQelCustomPanel(TComponent* owner) : TCustomPanel(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                     csReplicatable});
    SetParentFont(true);
    SetParentColor(true);
    SetBounds(0, 0, 185, 41);
    // Gives WndProc a starting size to compare with at the first WM_SIZE or WM_MOVE.
    FOldBounds = BoundsRect();
}

void TQelCustomPanel::SetBorderSides(TSides value)
{
    if (FBorderSides == value)
        return;
    FBorderSides = value;
    Realign();
    Invalidate();
}

void TQelCustomPanel::SetBorderColor(TColor value)
{
    if (FBorderColor == value)
        return;
    FBorderColor = value;
    Invalidate();
}

void TQelCustomPanel::SetFlated(bool value)
{
    if (FFlated == value)
        return;
    FFlated = value;
    // Turning Flated on overwrites Color with white, so a caller who wants another colour sets it
    // afterwards. Turning it off leaves Color as it is.
    if (value)
        SetColor(0xFFFFFF);
    Invalidate();
}

void TQelCustomPanel::SetRoundStyle(TRoundStyles value)
{
    if (FRoundStyle == value)
        return;
    FRoundStyle = value;
    // A non-empty round style insets the children's area by one more pixel, so they are laid out
    // again.
    Realign();
    Invalidate();
}

void TQelCustomPanel::SetVisualStyle(TVisualStyle value)
{
    if (FVisualStyle == value)
        return;
    FVisualStyle = value;
    Invalidate();
}

// Shared by the three gradient setters. Children that let the panel show through have to repaint
// too, or they would keep the old gradient behind them.
void TQelCustomPanel::GradientChanged()
{
    Invalidate();
    InvalidateTransparentChildren(this);
}

void TQelCustomPanel::SetGradientColorStart(TColor value)
{
    if (FGradientColorStart == value)
        return;
    FGradientColorStart = value;
    GradientChanged();
}

void TQelCustomPanel::SetGradientColorStop(TColor value)
{
    if (FGradientColorStop == value)
        return;
    FGradientColorStop = value;
    GradientChanged();
}

void TQelCustomPanel::SetGradientDirection(TGradientDirection value)
{
    if (FGradientDirection == value)
        return;
    FGradientDirection = value;
    GradientChanged();
}

// Takes one pixel off each side that has a border line, after the border width if asked. With
// BorderWidth 2 and all four sides, (0, 0, 185, 41) becomes (3, 3, 182, 38).
void TQelCustomPanel::AdjustBorderRect(TRect& rect, bool withBorderWidth) const
{
    if (withBorderWidth)
        rect.Inflate(-BorderWidth(), -BorderWidth());
    if (FBorderSides.Contains(sdLeft))
        ++rect.Left;
    if (FBorderSides.Contains(sdTop))
        ++rect.Top;
    if (FBorderSides.Contains(sdRight))
        --rect.Right;
    if (FBorderSides.Contains(sdBottom))
        --rect.Bottom;
}

void TQelCustomPanel::AdjustClientRect(TRect& rect) const
{
    TCustomPanel::AdjustClientRect(rect);
    // Gives one pixel back on every side, then takes it again only where a border line is drawn.
    // With all four sides the two steps cancel out; with only sdTop, the children gain a pixel at
    // the left, right and bottom. Round corners cost one pixel all round.
    rect.Inflate(1, 1);
    AdjustBorderRect(rect, false);
    if (!FRoundStyle.Empty())
        rect.Inflate(-1, -1);
}

void TQelCustomPanel::Paint()
{
    if (FFlated || FVisualStyle == vsGradient)
        PaintKit();
    else
        TCustomPanel::Paint();
}

void TQelCustomPanel::PaintKit()
{
    TRect client = ClientRect();
    TRect area = client;
    area.Inflate(-BorderWidth(), -BorderWidth());
    // A panel smaller than twice its border width would give a negative size; it is held at 0.
    int w = std::max(area.Width(), 0);
    int h = std::max(area.Height(), 0);
    TBitmap work(w, h);
    TCanvas* c = work.Canvas();
    TRect all{0, 0, w, h};
    if (FVisualStyle == vsGradient)
        DrawGradientRect(c, all, FGradientDirection, FGradientColorStart, FGradientColorStop, 1);
    else
        Fill(c, all, Color());
    // The lines need at least one bevel that is not bvNone, whatever BorderSides holds. Right and
    // bottom start at w - 1 and h - 1 because a rectangle's far edges are exclusive.
    if (BevelInner() != bvNone || BevelOuter() != bvNone) {
        if (FBorderSides.Contains(sdLeft))
            Fill(c, {0, 0, 1, h}, FBorderColor);
        if (FBorderSides.Contains(sdTop))
            Fill(c, {0, 0, w, 1}, FBorderColor);
        if (FBorderSides.Contains(sdRight))
            Fill(c, {w - 1, 0, w, h}, FBorderColor);
        if (FBorderSides.Contains(sdBottom))
            Fill(c, {0, h - 1, w, h}, FBorderColor);
    }
    // Each cut also touches the pixel next to the corner, so the bitmap must be at least two
    // pixels each way.
    if (!FRoundStyle.Empty() && w > 1 && h > 1) {
        TColor outside = ParentColorOf(this, Color());
        // The corner pixel and its two neighbours on the edges go outside; the pixel
        // diagonally inside takes the border.
        auto cut = [&](int x, int y, int dx, int dy) {
            c->SetPixels(x, y, outside);
            c->SetPixels(x + dx, y, outside);
            c->SetPixels(x, y + dy, outside);
            c->SetPixels(x + dx, y + dy, FBorderColor);
        };
        // A corner is cut only where both sides that meet in it are in BorderSides.
        if (FRoundStyle.Contains(rtTop)) {
            if (FBorderSides.Contains(sdLeft) && FBorderSides.Contains(sdTop))
                cut(0, 0, 1, 1);
            if (FBorderSides.Contains(sdRight) && FBorderSides.Contains(sdTop))
                cut(w - 1, 0, -1, 1);
        }
        if (FRoundStyle.Contains(rtBottom)) {
            if (FBorderSides.Contains(sdLeft) && FBorderSides.Contains(sdBottom))
                cut(0, h - 1, 1, -1);
            // In a 185 x 41 bitmap, pixels (184, 40), (183, 40) and (184, 39) take the outside
            // colour and (183, 39) the border's.
            if (FBorderSides.Contains(sdRight) && FBorderSides.Contains(sdBottom))
                cut(w - 1, h - 1, -1, -1);
        }
    }
    TRect text = client;
    // Turns client coordinates into the bitmap's, whose origin lies BorderWidth inside the client
    // area. The caption is thus aligned to the whole panel, not to the bitmap.
    text.Offset(-BorderWidth(), -BorderWidth());
    // Works on the bitmap's own font, so the colour change for a disabled panel does not reach the
    // panel's Font. The clear brush lets the background show between the letters.
    c->Font()->Assign(*Font());
    c->Brush()->SetStyle(bsClear);
    UINT flags = DT_SINGLELINE | DT_VCENTER | AlignmentFlag(Alignment());
    if (!Enabled()) {
        c->Font()->SetColor(FBorderColor);
        TRect shadow = text;
        shadow.Offset(1, 1);
        c->DrawText(Caption(), shadow, flags);
    }
    c->DrawText(Caption(), text, flags);
    TCanvas* canvas = Canvas();
    // Has to come before the copy: it colours the BorderWidth margin the bitmap does not cover,
    // and afterwards it would wipe out the picture.
    Fill(canvas, client, Color());
    canvas->Draw(area.Left, area.Top, &work);
}

// Without a full repaint, a resize repaints only what the border lines leave behind.
void TQelCustomPanel::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND:
        message.Result = 1;
        return;
    case WM_SIZE:
    case WM_MOVE: {
        // The base class goes first, so that BoundsRect already gives the new bounds.
        TCustomPanel::WndProc(message);
        TRect old = FOldBounds;
        FOldBounds = BoundsRect();
        // A caption is placed relative to the panel's size, so it can move with any resize and
        // needs the full repaint.
        if (FullRepaint() || !Caption().empty()) {
            Invalidate();
        } else {
            // Works in the old size, where the old lines still stand. With BorderWidth 0, a right
            // border line and an old width of 185, inner.Right is 184 and columns 183 and 184 are
            // repainted. A plain move changes neither size and repaints nothing here.
            TRect inner{0, 0, old.Width(), old.Height()};
            AdjustBorderRect(inner, true);
            if (old.Width() != Width())
                InvalidateRect({inner.Right - 1, 0, old.Width(), old.Height()});
            if (old.Height() != Height())
                InvalidateRect({0, inner.Bottom - 1, old.Width(), old.Height()});
        }
        return;
    }
    default:
        TCustomPanel::WndProc(message);
        return;
    }
}

// ---- TQelPanel ----

void TQelPanel::DefineProperties(TPublisher<TQelPanel>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop",
                                 "Visible", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp", "OnResize"});
    // The border, style and gradient properties go through the setters above, so setting an equal
    // value costs no repaint, just as in code.
    published.Color("BorderColor", &TQelPanel::BorderColor, &TQelPanel::SetBorderColor)
        .Set("BorderSides", &TQelPanel::BorderSides, &TQelPanel::SetBorderSides, SideInfo, "TSides")
        .Boolean("Flated", &TQelPanel::Flated, &TQelPanel::SetFlated)
        .Set("RoundStyle", &TQelPanel::RoundStyle, &TQelPanel::SetRoundStyle, RoundStyleInfo, "TRoundStyles")
        .Enum("VisualStyle", &TQelPanel::VisualStyle, &TQelPanel::SetVisualStyle, VisualStyleInfo)
        .Color("GradientColorStart", &TQelPanel::GradientColorStart, &TQelPanel::SetGradientColorStart)
        .Color("GradientColorStop", &TQelPanel::GradientColorStop, &TQelPanel::SetGradientColorStop)
        .Enum("GradientDirection", &TQelPanel::GradientDirection, &TQelPanel::SetGradientDirection,
              GradientDirectionInfo)
        .Enum("Alignment", &TQelPanel::Alignment, &TQelPanel::SetAlignment, AlignmentInfo)
        .Enum("BevelInner", &TQelPanel::BevelInner, &TQelPanel::SetBevelInner, BevelCutInfo)
        .Enum("BevelOuter", &TQelPanel::BevelOuter, &TQelPanel::SetBevelOuter, BevelCutInfo)
        .Integer("BevelWidth", &TQelPanel::BevelWidth, &TQelPanel::SetBevelWidth, "TBevelWidth")
        .Integer("BorderWidth", &TQelPanel::BorderWidth, &TQelPanel::SetBorderWidth, "TBorderWidth")
        .Boolean("FullRepaint", &TQelPanel::FullRepaint, &TQelPanel::SetFullRepaint);
}

TQelPanel::TQelPanel(TComponent* owner) : TQelCustomPanel(owner) {}
