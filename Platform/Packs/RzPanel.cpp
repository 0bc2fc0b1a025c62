/*
 * Draws a framed panel, a label with text effects and a framed status pane, and publishes their
 * properties. Setters store the value and ask for a repaint, and the panel's border setters also
 * realign its children; the drawing itself happens in Paint or DoDrawText. Panel and status pane
 * take their frames from DrawFrameStyle and their text flags from AlignmentFlag. The panel's
 * AdjustClientRect must reserve the same space that its Paint uses up.
 */
#include "Platform/Packs/RzPanel.h"

const TEnumInfo TextStyleInfo{"TTextStyle", {"tsNone", "tsRaised", "tsRecessed", "tsShadow"}};

namespace {

UINT AlignmentFlag(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

// A factor of 1 or 0, so AdjustClientRect can multiply the frame width by it and drop the sides
// without a frame.
int SideCount(TSides sides, TSide side)
{
    return sides.Contains(side) ? 1 : 0;
}

} // namespace

// ---- TRzPanel ----

void TRzPanel::DefineProperties(TPublisher<TRzPanel>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop",
                                 "Visible", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave", "OnResize"});
    // Setters are published rather than fields, so a value set through a published property brings
    // the same repaint or realign as one set in code.
    published.Enum("Alignment", &TRzPanel::Alignment, &TRzPanel::SetAlignment, AlignmentInfo)
        .Enum("BorderOuter", &TRzPanel::BorderOuter, &TRzPanel::SetBorderOuter, FrameStyleInfo)
        .Enum("BorderInner", &TRzPanel::BorderInner, &TRzPanel::SetBorderInner, FrameStyleInfo)
        .Set("BorderSides", &TRzPanel::BorderSides, &TRzPanel::SetBorderSides, SideInfo, "TSides")
        .Color("FlatColor", &TRzPanel::FlatColor, &TRzPanel::SetFlatColor)
        .Integer("FlatColorAdjustment", &TRzPanel::FlatColorAdjustment, &TRzPanel::SetFlatColorAdjustment)
        .Integer("BorderWidth", &TRzPanel::BorderWidth, &TRzPanel::SetBorderWidth, "TBorderWidth")
        .Boolean("Transparent", &TRzPanel::Transparent, &TRzPanel::SetTransparent);
}

TRzPanel::TRzPanel(TComponent* owner) : TCustomPanel(owner)
{
    // The frames come from BorderOuter and BorderInner here, so the inherited outer bevel is
    // turned off.
    SetBevelOuter(bvNone);
}

// For values that move the panel's inner edge: AdjustClientRect then gives a new result, so
// aligned children have to be laid out again as well.
void TRzPanel::Changed()
{
    Realign();
    Invalidate();
}

void TRzPanel::SetBorderOuter(TFrameStyle value)
{
    if (FBorderOuter == value)
        return;
    FBorderOuter = value;
    Changed();
}

void TRzPanel::SetBorderInner(TFrameStyle value)
{
    if (FBorderInner == value)
        return;
    FBorderInner = value;
    Changed();
}

void TRzPanel::SetBorderSides(TSides value)
{
    if (FBorderSides == value)
        return;
    FBorderSides = value;
    Changed();
}

void TRzPanel::SetFlatColor(TColor value)
{
    if (FFlatColor == value)
        return;
    FFlatColor = value;
    // The colour does not alter the border's width, so a repaint is enough.
    Invalidate();
}

void TRzPanel::SetTransparent(bool value)
{
    // Transparency is kept as the absence of csOpaque. The style is read, changed and written back
    // whole so that its other flags survive.
    TControlStyle style = ControlStyle();
    if (value)
        style.Exclude(csOpaque);
    else
        style.Include(csOpaque);
    SetControlStyle(style);
    Invalidate();
}

void TRzPanel::AdjustClientRect(TRect& rect) const
{
    rect = ClientRect();
    int width = FrameStyleWidth(FBorderOuter) + FrameStyleWidth(FBorderInner);
    // The frames count only on their chosen sides, BorderWidth on all four. With fsLowered outside
    // (2) and fsFlat inside (1), on left and top only, and BorderWidth 4, the insets are 7, 7, 4
    // and 4.
    rect.Left += width * SideCount(FBorderSides, sdLeft) + BorderWidth();
    rect.Top += width * SideCount(FBorderSides, sdTop) + BorderWidth();
    rect.Right -= width * SideCount(FBorderSides, sdRight) + BorderWidth();
    rect.Bottom -= width * SideCount(FBorderSides, sdBottom) + BorderWidth();
}

void TRzPanel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    if (!Transparent()) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    r = DrawFrameStyle(*canvas, r, FBorderOuter, FBorderSides, FFlatColor);
    // BorderWidth is the gap between the outer and the inner frame, so it is taken off after one
    // and before the other.
    r.Inflate(-BorderWidth(), -BorderWidth());
    r = DrawFrameStyle(*canvas, r, FBorderInner, FBorderSides, FFlatColor);
    // The fill and the frames leave the brush solid; a clear one keeps the text from painting a
    // background over what is already drawn.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(*Font());
    canvas->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | AlignmentFlag(Alignment()));
}

// ---- TRzLabel ----

void TRzLabel::DefineProperties(TPublisher<TRzLabel>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "Visible", "OnClick",
                                 "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter",
                                 "OnMouseLeave"});
    published.Enum("Alignment", &TRzLabel::Alignment, &TRzLabel::SetAlignment, AlignmentInfo)
        .Boolean("AutoSize", &TRzLabel::AutoSize, &TRzLabel::SetAutoSize)
        .Boolean("Transparent", &TRzLabel::Transparent, &TRzLabel::SetTransparent)
        .Boolean("WordWrap", &TRzLabel::WordWrap, &TRzLabel::SetWordWrap)
        .Enum("TextStyle", &TRzLabel::TextStyle, &TRzLabel::SetTextStyle, TextStyleInfo)
        .Color("ShadowColor", &TRzLabel::ShadowColor, &TRzLabel::SetShadowColor)
        .Integer("ShadowDepth", &TRzLabel::ShadowDepth, &TRzLabel::SetShadowDepth);
}

TRzLabel::TRzLabel(TComponent* owner) : TCustomLabel(owner) {}

void TRzLabel::SetTextStyle(TTextStyle value)
{
    if (FTextStyle == value)
        return;
    FTextStyle = value;
    Invalidate();
}

void TRzLabel::SetShadowColor(TColor value)
{
    if (FShadowColor == value)
        return;
    FShadowColor = value;
    Invalidate();
}

void TRzLabel::SetShadowDepth(int value)
{
    if (FShadowDepth == value)
        return;
    FShadowDepth = value;
    Invalidate();
}

// Raised text has a light copy above-left and a dark one below-right; recessed the reverse.
void TRzLabel::DoDrawText(TRect& rect, UINT flags)
{
    // Measuring goes straight to the base class, so the effects add nothing to the label's size
    // and rect is worked out once.
    if (FTextStyle == tsNone || (flags & DT_CALCRECT)) {
        TCustomLabel::DoDrawText(rect, flags);
        return;
    }
    TColor saved = Font()->Color();
    auto copy = [&](int dx, int dy, TColor color) {
        // Each copy is shifted in its own rectangle, since rect must reach the final draw unmoved.
        // A depth of 2 turns (0, 0, 50, 14) into (2, 2, 52, 16).
        TRect r = rect;
        r.Offset(dx, dy);
        Font()->SetColor(color);
        TCustomLabel::DoDrawText(r, flags);
    };
    if (FTextStyle == tsShadow) {
        copy(FShadowDepth, FShadowDepth, FShadowColor);
    } else {
        bool raised = FTextStyle == tsRaised;
        copy(-1, -1, raised ? clBtnHighlight : clBtnShadow);
        copy(1, 1, raised ? clBtnShadow : clBtnHighlight);
    }
    // The font's own colour returns before the last draw, so the real text lies on top of the
    // copies in that colour and the font is left as it was found.
    Font()->SetColor(saved);
    TCustomLabel::DoDrawText(rect, flags);
}

// ---- TRzStatusPane ----

void TRzStatusPane::DefineProperties(TPublisher<TRzStatusPane>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "Visible", "OnClick",
                                 "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    published.Enum("FrameStyle", &TRzStatusPane::FrameStyle, &TRzStatusPane::SetFrameStyle, FrameStyleInfo)
        .Color("FlatColor", &TRzStatusPane::FlatColor, &TRzStatusPane::SetFlatColor)
        .Enum("Alignment", &TRzStatusPane::Alignment, &TRzStatusPane::SetAlignment, AlignmentInfo);
}

TRzStatusPane::TRzStatusPane(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 100, 19);
}

void TRzStatusPane::SetFrameStyle(TFrameStyle value)
{
    if (FFrameStyle == value)
        return;
    FFrameStyle = value;
    Invalidate();
}

void TRzStatusPane::SetFlatColor(TColor value)
{
    if (FFlatColor == value)
        return;
    FFlatColor = value;
    Invalidate();
}

void TRzStatusPane::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

void TRzStatusPane::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    r = DrawFrameStyle(*canvas, r, FFrameStyle, AllSides, FFlatColor);
    // Two pixels at each end keep the text off the frame: at 100 by 19 with a one-pixel style, (1,
    // 1, 99, 18) becomes (3, 1, 97, 18).
    r.Inflate(-2, 0);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(*Font());
    canvas->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | AlignmentFlag(FAlignment));
}
