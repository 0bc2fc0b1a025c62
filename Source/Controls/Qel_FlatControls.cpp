#include "Source/Controls/Qel_FlatControls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/Base/NumConv.h"
#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Controls/Qel_Common.h"

const TEnumInfo ScrollBarKindInfo{"TScrollBarKind", {"sbHorizontal", "sbVertical"}};

namespace {

constexpr UINT RepeatInterval = 100;
// Ticks of the repeat timer after a press before a held press repeats.
constexpr int RepeatAfterTicks = 4;

int Nearest(double value)
{
    return static_cast<int>(Round(static_cast<long double>(value)));
}

} // namespace

void TQelFlatScrollBar::DefineProperties(TPublisher<TQelFlatScrollBar>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Visible",
                                 "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"});
    published.Enum("Kind", &TQelFlatScrollBar::Kind, &TQelFlatScrollBar::SetKind, ScrollBarKindInfo)
        .Integer("Max", &TQelFlatScrollBar::Max, &TQelFlatScrollBar::SetMax)
        .Integer("Min", &TQelFlatScrollBar::Min, &TQelFlatScrollBar::SetMin)
        .Integer("PageSize", &TQelFlatScrollBar::PageSize, &TQelFlatScrollBar::SetPageSize)
        .Integer("Position", &TQelFlatScrollBar::Position, &TQelFlatScrollBar::SetPosition)
        .Integer("SmallChange", &TQelFlatScrollBar::SmallChange, &TQelFlatScrollBar::SetSmallChange, "SmallInt")
        .Integer("LargeChange", &TQelFlatScrollBar::LargeChange, &TQelFlatScrollBar::SetLargeChange, "SmallInt")
        .Color("FrameColor", &TQelFlatScrollBar::FrameColor, &TQelFlatScrollBar::SetFrameColor)
        .Color("ButtonFrameColor", &TQelFlatScrollBar::ButtonFrameColor, &TQelFlatScrollBar::SetButtonFrameColor)
        .Color("GradientColorStart", &TQelFlatScrollBar::GradientColorStart,
               &TQelFlatScrollBar::SetGradientColorStart)
        .Color("GradientColorEnd", &TQelFlatScrollBar::GradientColorEnd, &TQelFlatScrollBar::SetGradientColorEnd)
        .Integer("ArrowWidth", &TQelFlatScrollBar::ArrowWidth, &TQelFlatScrollBar::SetArrowWidth)
        .Color("ArrowColor", &TQelFlatScrollBar::ArrowColor, &TQelFlatScrollBar::SetArrowColor)
        .Integer("ScrollButtonSize", &TQelFlatScrollBar::ScrollButtonSize, &TQelFlatScrollBar::SetScrollButtonSize)
        .Event("OnPositionChanged", &TQelFlatScrollBar::OnPositionChanged, "TQelScrollBarPositionChanged")
        .Event("OnPageSizeChanged", &TQelFlatScrollBar::OnPageSizeChanged, "TQelScrollBarPageSizeChanged")
        .Event("OnDrawScrollButton", &TQelFlatScrollBar::OnDrawScrollButton, "TQelDrawScrollButtonEvent")
        .Event("OnDrawScrollThumb", &TQelFlatScrollBar::OnDrawScrollThumb, "TQelDrawScrollThumbEvent")
        .Event("OnDrawScrollBackground", &TQelFlatScrollBar::OnDrawScrollBackground,
               "TQelDrawScrollBackgroundEvent");
}

TQelFlatScrollBar::TQelFlatScrollBar(TComponent* owner)
    : TCustomControl(owner), FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(RepeatInterval);
    FTimer->OnTimer = [this](TObject*) { TimerTick(); };
    SetColor(0x555555);
    SetTabStop(false);
    FMinThumbUnit = GetSystemMetrics(SM_CYHSCROLL);
    FScrollButtonSize = FMinThumbUnit;
    SetBounds(0, 0, 300, 21);
}

TQelFlatScrollBar::~TQelFlatScrollBar() = default;

// ---- properties ----

void TQelFlatScrollBar::SetKind(TScrollBarKind value)
{
    if (FKind == value)
        return;
    FKind = value;
    if (!ComponentState().Contains(csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TQelFlatScrollBar::SetPosition(int value)
{
    if (value == FPosition)
        return;
    FPosition = std::clamp(value, FMin, FMax);
    if (OnPositionChanged)
        OnPositionChanged(this, FPosition);
    Invalidate();
}

void TQelFlatScrollBar::SetMin(int value)
{
    FMin = std::max(0, value);
    if (FMax < FMin)
        FMax = FMin;
    Invalidate();
}

void TQelFlatScrollBar::SetMax(int value)
{
    FMax = std::max(0, value);
    if (FMin > FMax)
        FMin = FMax;
    if (FPageSize > FMax)
        FPageSize = FMax;
    Invalidate();
}

void TQelFlatScrollBar::SetPageSize(int value)
{
    FPageSize = std::min(std::max(1, FMax - FMin), std::max(0, value));
    if (OnPageSizeChanged)
        OnPageSizeChanged(this, FPageSize);
    Invalidate();
}

void TQelFlatScrollBar::Changed(TColor& field, TColor value)
{
    if (field == value)
        return;
    field = value;
    Invalidate();
}

void TQelFlatScrollBar::SetFrameColor(TColor value)
{
    Changed(FFrameColor, value);
}

void TQelFlatScrollBar::SetButtonFrameColor(TColor value)
{
    Changed(FButtonFrameColor, value);
}

void TQelFlatScrollBar::SetGradientColorStart(TColor value)
{
    Changed(FGradientColorStart, value);
}

void TQelFlatScrollBar::SetGradientColorEnd(TColor value)
{
    Changed(FGradientColorEnd, value);
}

void TQelFlatScrollBar::SetArrowColor(TColor value)
{
    Changed(FArrowColor, value);
}

void TQelFlatScrollBar::SetArrowWidth(int value)
{
    if (FArrowWidth == value)
        return;
    FArrowWidth = value;
    Invalidate();
}

void TQelFlatScrollBar::SetScrollButtonSize(int value)
{
    if (FScrollButtonSize == value)
        return;
    FScrollButtonSize = value;
    Invalidate();
}

// ---- geometry ----

TRect TQelFlatScrollBar::FirstButtonRect() const
{
    TRect inner = InflateRect(ClientRect(), -1, -1);
    int s = FScrollButtonSize;
    if (Horizontal())
        return {inner.Left, inner.Top, inner.Left + s, inner.Bottom};
    return {inner.Left, inner.Top, inner.Right, inner.Top + s};
}

TRect TQelFlatScrollBar::SecondButtonRect() const
{
    TRect inner = InflateRect(ClientRect(), -1, -1);
    int s = FScrollButtonSize;
    if (Horizontal())
        return {inner.Right - s, inner.Top, inner.Right, inner.Bottom};
    return {inner.Left, inner.Bottom - s, inner.Right, inner.Bottom};
}

TRect TQelFlatScrollBar::TrackRect() const
{
    TRect inner = InflateRect(ClientRect(), -1, -1);
    int s = FScrollButtonSize;
    if (Horizontal()) {
        int length = std::max(0, inner.Right - 2 * s - 1);
        return {inner.Left + s, inner.Top, inner.Left + s + length, inner.Bottom};
    }
    int length = std::max(0, inner.Bottom - 2 * s - 1);
    return {inner.Left, inner.Top + s, inner.Right, inner.Top + s + length};
}

double TQelFlatScrollBar::TrackLength() const
{
    TRect track = TrackRect();
    return Horizontal() ? track.Width() : track.Height();
}

double TQelFlatScrollBar::RawThumbLength() const
{
    int range = std::max(1, FMax - FMin);
    return TrackLength() / range * FPageSize;
}

double TQelFlatScrollBar::UsableLength() const
{
    return TrackLength() - std::max(2.0 * FMinThumbUnit + 10, RawThumbLength());
}

int TQelFlatScrollBar::ThumbOffset() const
{
    double usable = UsableLength();
    if (usable <= 0)
        return 0;
    int offset = FMax <= FMin ? FMin : Nearest(std::min(usable, usable * (FPosition - FMin) / (FMax - FMin)));
    // A position left outside the range by a later Min or Max keeps the thumb on the track.
    return std::clamp(offset, 0, Nearest(usable));
}

int TQelFlatScrollBar::PositionFromOffset(double offset) const
{
    double usable = UsableLength();
    if (FMax <= FMin || usable <= 0)
        return 0;
    return Nearest(std::max<double>(FMin, std::min<double>(FMax, offset / usable * (FMax - FMin) + FMin)));
}

TRect TQelFlatScrollBar::ThumbRect() const
{
    TRect track = TrackRect();
    int length = std::max(2 * FMinThumbUnit + 10, Nearest(RawThumbLength()));
    length = std::min(length, static_cast<int>(TrackLength()));
    int start = ThumbOffset();
    if (Horizontal())
        return {track.Left + start, track.Top, track.Left + start + length, track.Bottom};
    return {track.Left, track.Top + start, track.Right, track.Top + start + length};
}

TQelFlatScrollBar::TRepeatAction TQelFlatScrollBar::ActionAt(int x, int y) const
{
    TPoint p{x, y};
    if (FirstButtonRect().Contains(p))
        return raLineBack;
    if (SecondButtonRect().Contains(p))
        return raLineForward;
    if (!TrackRect().Contains(p))
        return raNone;
    TRect thumb = ThumbRect();
    int at = Horizontal() ? x : y;
    if (at < (Horizontal() ? thumb.Left : thumb.Top))
        return raPageBack;
    if (at >= (Horizontal() ? thumb.Right : thumb.Bottom))
        return raPageForward;
    return raNone;
}

// ---- input ----

void TQelFlatScrollBar::Step(TRepeatAction action)
{
    switch (action) {
    case raLineBack:
        SetPosition(FPosition - FSmallChange);
        break;
    case raLineForward:
        SetPosition(FPosition + FSmallChange);
        break;
    case raPageBack:
        SetPosition(FPosition - FLargeChange);
        break;
    case raPageForward:
        SetPosition(FPosition + FLargeChange);
        break;
    case raNone:
        break;
    }
}

void TQelFlatScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    int offset = ThumbOffset();
    FGrabX = std::abs(x - offset);
    FGrabY = std::abs(y - offset);
    FTicks = 0;
    FTimer->SetEnabled(true);
    if (ThumbRect().Contains({x, y})) {
        FDragging = true;
    } else {
        FRepeatAction = ActionAt(x, y);
        FPressedButton = FRepeatAction == raLineBack      ? pbFirst
                         : FRepeatAction == raLineForward ? pbSecond
                                                          : pbNone;
    }
    Invalidate();
}

void TQelFlatScrollBar::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    if (FDragging)
        SetPosition(PositionFromOffset(Horizontal() ? x - FGrabX : y - FGrabY));
}

void TQelFlatScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (!FDragging)
        Step(ActionAt(x, y));
    FDragging = false;
    FRepeatAction = raNone;
    FPressedButton = pbNone;
    FTicks = 0;
    FTimer->SetEnabled(false);
    Invalidate();
}

void TQelFlatScrollBar::TimerTick()
{
    if (!ClientRect().Contains(ScreenToClient(Mouse->CursorPos()))) {
        Invalidate();
        FTimer->SetEnabled(false);
        return;
    }
    ++FTicks;
    if (FTicks >= RepeatAfterTicks)
        Step(FRepeatAction);
}

bool TQelFlatScrollBar::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    if (TCustomControl::DoMouseWheelDown(shift, mousePos))
        return true;
    SetPosition(FPosition + FLargeChange);
    return true;
}

bool TQelFlatScrollBar::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    if (TCustomControl::DoMouseWheelUp(shift, mousePos))
        return true;
    SetPosition(FPosition - FLargeChange);
    return true;
}

void TQelFlatScrollBar::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    switch (key) {
    case VK_PRIOR:
        SetPosition(FPosition - FLargeChange);
        break;
    case VK_NEXT:
        SetPosition(FPosition + FLargeChange);
        break;
    case VK_END:
        SetPosition(FMax);
        break;
    case VK_HOME:
        SetPosition(FMin);
        break;
    case VK_LEFT:
    case VK_UP:
        SetPosition(FPosition - FSmallChange);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        SetPosition(FPosition + FSmallChange);
        break;
    default:
        break;
    }
}

void TQelFlatScrollBar::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // The off-screen picture covers everything.
        message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // The arrow keys step the bar instead of moving the focus on, as on a native bar.
        message.Result = DLGC_WANTARROWS;
        return;
    case CM_MOUSEENTER:
        TCustomControl::WndProc(message);
        if (message.LParam == 0)
            FTimer->SetEnabled(true);
        return;
    default:
        TCustomControl::WndProc(message);
        return;
    }
}

// ---- painting ----

// ArrowWidth lines, each two pixels longer than the one before, from the tip back toward the
// track; the tip lies ArrowWidth div 2 from the button's centre toward where the arrow points.
void TQelFlatScrollBar::DrawArrow(TCanvas* canvas, const TRect& button, bool first, bool down) const
{
    int cx = button.Left + button.Width() / 2;
    int cy = button.Top + button.Height() / 2;
    int out = FArrowWidth / 2 + (down ? 1 : 0);
    int back = first ? 1 : -1; // from the tip toward the track
    canvas->Pen()->SetColor(FArrowColor);
    canvas->Pen()->SetWidth(1);
    for (int i = 0; i < FArrowWidth; ++i) {
        if (Horizontal()) {
            int x = (first ? cx - out : cx + out) + back * i;
            canvas->MoveTo(x, cy - i);
            canvas->LineTo(x, cy + i + 1);
        } else {
            int y = (first ? cy - out : cy + out) + back * i;
            canvas->MoveTo(cx - i, y);
            canvas->LineTo(cx + i + 1, y);
        }
    }
}

void TQelFlatScrollBar::Paint()
{
    TBitmap work(Width(), Height());
    TCanvas* canvas = work.Canvas();
    TRect client = ClientRect();
    if (OnDrawScrollBackground) {
        OnDrawScrollBackground(this, canvas, client, FKind);
    } else {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FFrameColor);
        canvas->FrameRect(client);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(InflateRect(client, -1, -1));
    }
    for (bool first : {true, false}) {
        TRect r = first ? FirstButtonRect() : SecondButtonRect();
        bool down = FPressedButton == (first ? pbFirst : pbSecond);
        if (OnDrawScrollButton)
            OnDrawScrollButton(this, canvas, r, FKind, first, down);
        else
            DrawShadedBox(canvas, r, FButtonFrameColor, FGradientColorStart, FGradientColorEnd, false);
        DrawArrow(canvas, r, first, down);
    }
    // A bar too short for its buttons has no track and no thumb.
    TRect thumb = ThumbRect();
    if (!thumb.IsEmpty()) {
        if (OnDrawScrollThumb)
            OnDrawScrollThumb(this, canvas, thumb, FKind);
        else
            DrawShadedBox(canvas, thumb, FButtonFrameColor, FGradientColorStart, FGradientColorEnd, false);
    }
    Canvas()->Draw(0, 0, &work);
}
