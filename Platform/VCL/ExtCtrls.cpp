#include "Platform/VCL/ExtCtrls.h"

#include <algorithm>

#include "Platform/VCL/ControlsInternal.h"
#include "Platform/Win/WindowSystem.h"

const TEnumInfo BevelCutInfo{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
const TEnumInfo BorderStyleInfo{"TBorderStyle", {"bsNone", "bsSingle"}};

namespace {
constexpr UINT_PTR TimerId = 1;
}

void TTimer::DefineProperties(TPublisher<TTimer>& published)
{
    published.Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
        .Integer("Interval", &TTimer::Interval, &TTimer::SetInterval, "Cardinal")
        .Event("OnTimer", &TTimer::OnTimer, "TNotifyEvent");
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), FSystem(&::WindowSystem())
{
    FWindow = FSystem->AllocateHWnd([this](TMessage& m) { WndProc(m); });
    UpdateTimer();
}

TTimer::~TTimer()
{
    FSystem->DeallocateHWnd(FWindow);
}

void TTimer::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(UINT value)
{
    if (FInterval == value)
        return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

// Restarts the period from now, as the platform's timer does when set again.
void TTimer::UpdateTimer()
{
    FSystem->KillTimer(FWindow, TimerId);
    if (FEnabled && FInterval != 0 && !ComponentState().Contains(csLoading))
        if (FSystem->SetTimer(FWindow, TimerId, FInterval) == 0)
            throw EInvalidOperation("Not enough timers available");
}

void TTimer::Timer()
{
    if (OnTimer)
        OnTimer(this);
}

void TTimer::WndProc(TMessage& message)
{
    if (message.Msg != WM_TIMER)
        return;
    ControlsInternal::Guarded(this, [&] { Timer(); });
}

void Frame3D(TCanvas& canvas, TRect& rect, TColor top, TColor bottom, int width)
{
    canvas.Pen()->SetWidth(1);
    --rect.Bottom;
    --rect.Right;
    while (width-- > 0) {
        TPoint topLeft{rect.Left, rect.Top};
        TPoint topRight{rect.Right, rect.Top};
        TPoint bottomLeft{rect.Left, rect.Bottom};
        TPoint bottomRight{rect.Right, rect.Bottom};
        canvas.Pen()->SetColor(top);
        TPoint upper[] = {bottomLeft, topLeft, topRight};
        canvas.Polyline(upper);
        canvas.Pen()->SetColor(bottom);
        --bottomLeft.X;
        TPoint lower[] = {topRight, bottomRight, bottomLeft};
        canvas.Polyline(lower);
        rect.Inflate(-1, -1);
    }
    ++rect.Bottom;
    ++rect.Right;
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                     csReplicatable});
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::Changed()
{
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value)
{
    if (FBevelInner == value)
        return;
    FBevelInner = value;
    Changed();
}

void TCustomPanel::SetBevelOuter(TBevelCut value)
{
    if (FBevelOuter == value)
        return;
    FBevelOuter = value;
    Changed();
}

void TCustomPanel::SetBevelWidth(int value)
{
    value = std::max(value, 1);
    if (FBevelWidth == value)
        return;
    FBevelWidth = value;
    Changed();
}

void TCustomPanel::SetBorderWidth(int value)
{
    value = std::max(value, 0);
    if (FPanelBorderWidth == value)
        return;
    FPanelBorderWidth = value;
    Changed();
}

void TCustomPanel::SetBorderStyle(TFormBorderStyle value)
{
    if (value != bsSingle)
        value = bsNone;
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    Changed();
}

TRect TCustomPanel::NonClientMargins() const
{
    TRect m = TCustomControl::NonClientMargins();
    if (FBorderStyle == bsSingle) {
        ++m.Left;
        ++m.Top;
        ++m.Right;
        ++m.Bottom;
    }
    return m;
}

void TCustomPanel::AdjustClientRect(TRect& rect) const
{
    TCustomControl::AdjustClientRect(rect);
    rect.Inflate(-FPanelBorderWidth, -FPanelBorderWidth);
    int bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
    rect.Inflate(-bevel, -bevel);
}

void TCustomPanel::Paint()
{
    TCanvas* canvas = Canvas();
    auto colors = [](TBevelCut bevel, TColor& top, TColor& bottom) {
        top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
        bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
    };
    TRect rect = ClientRect();
    TColor top = clBtnHighlight;
    TColor bottom = clBtnShadow;
    if (FBevelOuter != bvNone) {
        colors(FBevelOuter, top, bottom);
        Frame3D(*canvas, rect, top, bottom, FBevelWidth);
    }
    Frame3D(*canvas, rect, Color(), Color(), FPanelBorderWidth);
    if (FBevelInner != bvNone) {
        colors(FBevelInner, top, bottom);
        Frame3D(*canvas, rect, top, bottom, FBevelWidth);
    }
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(*Font());
    int fontHeight = canvas->TextHeight("W");
    rect.Top = (rect.Bottom + rect.Top - fontHeight) / 2;
    rect.Bottom = rect.Top + fontHeight;
    UINT flags = DT_EXPANDTABS | DT_VCENTER | (FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT);
    canvas->DrawText(Caption(), rect, flags);
}

void TCustomPanel::WndProc(TMessage& message)
{
    if (message.Msg == WM_NCPAINT && FBorderStyle == bsSingle) {
        TCustomControl::WndProc(message);
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam)) {
            TBrush saved;
            saved.Assign(*dc->Brush());
            dc->Brush()->SetColor(clWindowFrame);
            dc->FrameRect({0, 0, Width(), Height()});
            dc->Brush()->Assign(saved);
        }
        return;
    }
    TCustomControl::WndProc(message);
}

void TPanel::DefineProperties(TPublisher<TPanel>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop",
                                 "Visible", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave", "OnResize"});
    published.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment, AlignmentInfo)
        .Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, BevelCutInfo)
        .Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, BevelCutInfo)
        .Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, "TBevelWidth")
        .Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, "TBorderWidth")
        .Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle, BorderStyleInfo)
        .Boolean("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint);
}

TPanel::TPanel(TComponent* owner) : TCustomPanel(owner) {}
