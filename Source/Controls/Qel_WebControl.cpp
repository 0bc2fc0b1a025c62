#include "Source/Controls/Qel_WebControl.h"

#include "Platform/Gfx/Bitmap.h"

namespace {

UINT AlignmentFlag(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

void Fill(TCanvas* canvas, const TRect& r, TColor color)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

// Moves the edge on the aligned side in by margin.
void ApplyMargin(TRect& r, TAlignment alignment, int margin)
{
    if (alignment == taLeftJustify)
        r.Left += margin;
    else if (alignment == taRightJustify)
        r.Right -= margin;
}

} // namespace

void TQelLabelGrid::DefineProperties(TPublisher<TQelLabelGrid>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "Caption",
                                 "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove",
                                 "OnMouseUp", "OnResize"});
    using G = TQelLabelGrid;
    published.Color("FocusColor", &G::FocusColor, &G::SetFocusColor)
        .Color("FrameColor", &G::FrameColor, &G::SetFrameColor)
        .Color("DisabledColor", &G::DisabledColor, &G::SetDisabledColor)
        .Object<TQelFrameController>("FrameController", &G::FrameController, &G::SetFrameController,
                                     "TQelFrameController")
        .Set("FrameSides", &G::FrameSides, &G::SetFrameSides, SideInfo, "TSides")
        .Integer("CaptionWidth", &G::CaptionWidth, &G::SetCaptionWidth)
        .Integer("CaptionMargin", &G::CaptionMargin, &G::SetCaptionMargin)
        .Enum("CaptionAlignMent", &G::CaptionAlignMent, &G::SetCaptionAlignMent, AlignmentInfo)
        .String("Value", &G::Value, &G::SetValue)
        .Object<TFont>("ValueFont", &G::ValueFont, &G::SetValueFont, "TFont")
        .Integer("ValueMargin", &G::ValueMargin, &G::SetValueMargin)
        .Enum("ValueLayout", &G::ValueLayout, &G::SetValueLayout, TextLayoutInfo)
        .Enum("ValueAlignment", &G::ValueAlignment, &G::SetValueAlignment, AlignmentInfo)
        .Boolean("WordWrap", &G::WordWrap, &G::SetWordWrap)
        .Boolean("ShowMidLine", &G::ShowMidLine, &G::SetShowMidLine)
        .Event("OnContextPopup", &G::OnContextPopup, "TContextPopupEvent");
}

TQelLabelGrid::TQelLabelGrid(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                     csReplicatable});
    SetParentColor(false);
    SetColor(0xFFFFFF);
    SetTabStop(false);
    SetBounds(0, 0, 250, 28);
    FValueFont.OnChange = [this](TObject*) { Invalidate(); };
}

TQelLabelGrid::~TQelLabelGrid()
{
    FValueFont.OnChange = nullptr;
}

template <class T>
bool TQelLabelGrid::Change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    Invalidate();
    return true;
}

void TQelLabelGrid::SetValue(const std::string& value)
{
    Change(FValue, value);
}

void TQelLabelGrid::SetCaptionWidth(int value)
{
    // The children's area starts right of the caption cell.
    if (Change(FCaptionWidth, value))
        Realign();
}

void TQelLabelGrid::SetCaptionMargin(int value)
{
    Change(FCaptionMargin, value);
}

void TQelLabelGrid::SetCaptionAlignMent(TAlignment value)
{
    Change(FCaptionAlignment, value);
}

void TQelLabelGrid::SetValueMargin(int value)
{
    Change(FValueMargin, value);
}

void TQelLabelGrid::SetValueAlignment(TAlignment value)
{
    Change(FValueAlignment, value);
}

void TQelLabelGrid::SetValueLayout(TTextLayout value)
{
    Change(FValueLayout, value);
}

void TQelLabelGrid::SetWordWrap(bool value)
{
    Change(FWordWrap, value);
}

void TQelLabelGrid::SetFocusColor(TColor value)
{
    Change(FFocusColor, value);
}

void TQelLabelGrid::SetDisabledColor(TColor value)
{
    Change(FDisabledColor, value);
}

void TQelLabelGrid::SetFrameColor(TColor value)
{
    Change(FFrameColor, value);
}

void TQelLabelGrid::SetFrameSides(TSides value)
{
    if (FFrameSides == value)
        return;
    FFrameSides = value;
    // A new frame is a new window: the client area changes with it.
    RecreateWnd();
    Realign();
}

void TQelLabelGrid::SetShowMidLine(bool value)
{
    Change(FShowMidLine, value);
}

void TQelLabelGrid::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    FLink.Notification(component, operation);
}

void TQelLabelGrid::AdjustClientRect(TRect& rect) const
{
    TRect client = ClientRect();
    rect.Left = FCaptionWidth + 1 + (FFrameSides.Contains(sdLeft) ? 1 : 0);
    rect.Right = client.Right - (FFrameSides.Contains(sdRight) ? 1 : 0);
    rect.Top = client.Top + (FFrameSides.Contains(sdTop) ? 1 : 0);
    rect.Bottom = client.Bottom - (FFrameSides.Contains(sdBottom) ? 1 : 0);
}

void TQelLabelGrid::Paint()
{
    TRect client = ClientRect();
    TBitmap work(std::max(client.Width(), 0), std::max(client.Height(), 0));
    TCanvas* canvas = work.Canvas();
    Fill(canvas, client, Enabled() ? Color() : FDisabledColor);
    if (FCaptionWidth != 0)
        PaintCaption(canvas);
    PaintValue(canvas);
    DrawSidesWidth(canvas, client, FFrameColor, FFrameSides, 1);
    Canvas()->Draw(0, 0, &work);
}

void TQelLabelGrid::PaintCaption(TCanvas* canvas)
{
    TRect r{0, 0, FCaptionWidth + 1, Height()};
    if (FFrameSides.Contains(sdLeft))
        r.Left += 1;
    if (FFrameSides.Contains(sdTop))
        r.Top += 1;
    if (FFrameSides.Contains(sdBottom))
        r.Bottom -= 1;
    Fill(canvas, r, FFocusColor);
    if (FShowMidLine) {
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(FFrameColor);
        canvas->MoveTo(FCaptionWidth + 1, 0);
        canvas->LineTo(FCaptionWidth + 1, Height());
    }
    r.Right -= 1;
    r.Inflate(-2, -2);
    ApplyMargin(r, FCaptionAlignment, FCaptionMargin);
    canvas->Font()->Assign(*Font());
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | AlignmentFlag(FCaptionAlignment));
}

void TQelLabelGrid::PaintValue(TCanvas* canvas)
{
    TRect r{FCaptionWidth + 1, 0, ClientWidth(), Height()};
    if (FFrameSides.Contains(sdLeft))
        r.Left += 1;
    if (FFrameSides.Contains(sdTop))
        r.Top += 1;
    if (FFrameSides.Contains(sdBottom))
        r.Bottom -= 1;
    r.Inflate(-2, -2);
    ApplyMargin(r, FValueAlignment, FValueMargin);
    canvas->Font()->Assign(FValueFont);
    canvas->Brush()->SetStyle(bsClear);
    std::string value = GetValue();
    UINT flags = DT_EXPANDTABS | AlignmentFlag(FValueAlignment) | (FWordWrap ? DT_WORDBREAK : 0);
    if (FValueLayout != tlTop) {
        TRect measured = r;
        canvas->DrawText(value, measured, flags | DT_CALCRECT);
        int dy = Height() - measured.Bottom;
        if (FValueLayout == tlCenter)
            dy /= 2;
        r.Offset(0, dy);
        r.Top -= 1;
    }
    canvas->DrawText(value, r, flags);
}

void TQelLabelGrid::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TCustomControl::WndProc(message);
}
