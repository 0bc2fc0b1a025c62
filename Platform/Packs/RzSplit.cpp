/*
 * Keeps two child panes and the bar between them in step with one number, FPosition. Changes of
 * position, percentage, bar width, orientation or size, as well as drags and hot spot clicks, go
 * through Move, which clamps the position, updates the percentage where needed and has Layout
 * place the panes before OnChange fires. Hiding a pane goes straight to Layout and leaves
 * FPosition as it is. Mouse presses are tested against the bar, the strip the panes leave
 * uncovered.
 */
#include "Platform/Packs/RzSplit.h"

#include <algorithm>

const TEnumInfo OrientationInfo{"TOrientation", {"orHorizontal", "orVertical"}};
const TEnumInfo HotSpotDirectionInfo{"THotSpotDirection", {"hsdMin", "hsdMax", "hsdBoth"}};

namespace {
constexpr int HotSpotLength = 60;
} // namespace

TRzSplitterPane::TRzSplitterPane(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
}

void TRzSplitterPane::Paint()
{
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TRzSplitter::DefineProperties(TPublisher<TRzSplitter>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "Visible", "OnResize"});
    published.Enum("Orientation", &TRzSplitter::Orientation, &TRzSplitter::SetOrientation, OrientationInfo)
        .Integer("Position", &TRzSplitter::Position, &TRzSplitter::SetPosition)
        .Integer("Percent", &TRzSplitter::Percent, &TRzSplitter::SetPercent)
        .Boolean("UsePercent", &TRzSplitter::UsePercent, &TRzSplitter::SetUsePercent)
        .Integer("SplitterWidth", &TRzSplitter::SplitterWidth, &TRzSplitter::SetSplitterWidth)
        .Boolean("LockBar", &TRzSplitter::LockBar, &TRzSplitter::SetLockBar)
        .Boolean("HotSpotVisible", &TRzSplitter::HotSpotVisible, &TRzSplitter::SetHotSpotVisible)
        .Enum("HotSpotDirection", &TRzSplitter::HotSpotDirection, &TRzSplitter::SetHotSpotDirection,
              HotSpotDirectionInfo)
        .Event("OnChange", &TRzSplitter::OnChange, "TNotifyEvent");
}

TRzSplitter::TRzSplitter(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
    for (auto*& pane : FPanes) {
        pane = new TRzSplitterPane(this);
        pane->SetParent(this);
    }
    SetBounds(0, 0, 200, 100);
    Layout();
}

int TRzSplitter::Extent() const
{
    return FOrientation == orHorizontal ? ClientWidth() : ClientHeight();
}

// The distance the bar can travel. It is held at 0 when the bar is wider than the control, because
// std::clamp in Move needs an upper bound that is not below the lower one.
int TRzSplitter::Room() const
{
    return std::max(Extent() - FSplitterWidth, 0);
}

// With fromPercent, FPercent is the source and is not recomputed, since the round trip through
// whole pixels would change it: with a room of 10, 55 percent gives position 5, which would read
// back as 50.
void TRzSplitter::Move(int position, bool fromPercent)
{
    int room = Room();
    position = std::clamp(position, 0, room);
    int oldPosition = FPosition;
    FPosition = position;
    // Adding half the room rounds to the nearest percent: position 99 in a room of 196 gives 9998
    // / 196 = 51, where plain division would give 50. Without room the old percentage stays, which
    // also avoids dividing by zero.
    if (!fromPercent && room > 0)
        FPercent = (position * 100 + room / 2) / room;
    Layout();
    if (FPosition != oldPosition && OnChange)
        OnChange(this);
}

void TRzSplitter::SetPosition(int value)
{
    Move(value, false);
}

void TRzSplitter::SetPercent(int value)
{
    FPercent = std::clamp(value, 0, 100);
    Move(Room() * FPercent / 100, true);
}

void TRzSplitter::SetUsePercent(bool value)
{
    FUsePercent = value;
    if (value)
        SetPercent(FPercent);
}

void TRzSplitter::SetOrientation(TOrientation value)
{
    if (FOrientation == value)
        return;
    FOrientation = value;
    // The new orientation measures along the other axis, so the position has to be derived or
    // clamped again.
    if (FUsePercent)
        SetPercent(FPercent);
    else
        Move(FPosition, false);
    Layout();
}

void TRzSplitter::SetSplitterWidth(int value)
{
    FSplitterWidth = std::max(value, 0);
    // The bar keeps its pixel position as far as it fits. With UsePercent the stored percentage
    // stays untouched and is applied at the next resize.
    Move(FPosition, FUsePercent);
}

void TRzSplitter::SetHotSpotVisible(bool value)
{
    FHotSpotVisible = value;
    Invalidate();
}

void TRzSplitter::SetUpperLeftVisible(bool value)
{
    FPaneVisible[0] = value;
    Layout();
}

void TRzSplitter::SetLowerRightVisible(bool value)
{
    FPaneVisible[1] = value;
    Layout();
}

TRect TRzSplitter::BarRect() const
{
    if (!FPaneVisible[0] || !FPaneVisible[1])
        return {};
    TRect client = ClientRect();
    if (FOrientation == orHorizontal)
        return {FPosition, 0, FPosition + FSplitterWidth, client.Bottom};
    return {0, FPosition, client.Right, FPosition + FSplitterWidth};
}

void TRzSplitter::Layout()
{
    // A call made before both panes exist does nothing.
    if (!FPanes[0] || !FPanes[1])
        return;
    TRect client = ClientRect();
    TRect first = client;
    TRect second = client;
    // With both panes hidden this branch runs too; the first pane then gets the whole area but is
    // made invisible below.
    if (!FPaneVisible[1]) {
        second = {};
    } else if (!FPaneVisible[0]) {
        first = {};
    } else if (FOrientation == orHorizontal) {
        first.Right = FPosition;
        second.Left = FPosition + FSplitterWidth;
    } else {
        first.Bottom = FPosition;
        second.Top = FPosition + FSplitterWidth;
    }
    FPanes[0]->SetVisible(FPaneVisible[0]);
    FPanes[1]->SetVisible(FPaneVisible[1]);
    FPanes[0]->SetBoundsRect(first);
    FPanes[1]->SetBoundsRect(second);
    Invalidate();
}

void TRzSplitter::Resize()
{
    // Without UsePercent the pixel position is kept and just clamped, so a bar pushed back by
    // shrinking does not return when the control grows again.
    if (FUsePercent)
        Move(Room() * FPercent / 100, true);
    else
        Move(FPosition, false);
    TCustomControl::Resize();
}

TRect TRzSplitter::HotSpotRect() const
{
    TRect bar = BarRect();
    if (!FHotSpotVisible || bar.IsEmpty())
        return {};
    if (FOrientation == orHorizontal) {
        int mid = bar.Top + bar.Height() / 2;
        return {bar.Left, mid - HotSpotLength / 2, bar.Right, mid + HotSpotLength / 2};
    }
    int mid = bar.Left + bar.Width() / 2;
    return {mid - HotSpotLength / 2, bar.Top, mid + HotSpotLength / 2, bar.Bottom};
}

void TRzSplitter::HotSpotClick(TPoint p)
{
    if (FHotSpotClosed) {
        FHotSpotClosed = false;
        SetPosition(FHotSpotRestore);
        return;
    }
    TRect spot = HotSpotRect();
    bool towardMin = FHotSpotDirection == hsdMin;
    // For hsdBoth the spot is halved along the bar. In a left-right splitter 100 high it spans 20
    // to 80, so a click at y 35 closes toward the start and one at y 65 toward the end.
    if (FHotSpotDirection == hsdBoth)
        towardMin = FOrientation == orHorizontal ? p.Y < spot.Top + spot.Height() / 2 : p.X < spot.Left + spot.Width() / 2;
    // Both fields are set before the move: SetPosition overwrites FPosition, and an OnChange
    // handler can then already see the closed state.
    FHotSpotRestore = FPosition;
    FHotSpotClosed = true;
    SetPosition(towardMin ? 0 : Room());
}

void TRzSplitter::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    TRect spot = HotSpotRect();
    if (!spot.IsEmpty()) {
        canvas->Brush()->SetColor(clBtnShadow);
        canvas->FillRect(spot);
    }
}

void TRzSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    // Tested before the lock and the drag: the spot lies on the bar, and a locked bar still
    // answers hot spot clicks.
    if (HotSpotRect().Contains({x, y})) {
        HotSpotClick({x, y});
        return;
    }
    if (FLockBar || !BarRect().Contains({x, y}))
        return;
    FDragging = true;
    // Remembers where inside the bar it was gripped, so it does not jump to the mouse. Gripped at
    // 102 with the bar at 100, the offset is 2, and moving to 150 gives position 148.
    FDragOffset = (FOrientation == orHorizontal ? x : y) - FPosition;
}

void TRzSplitter::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    if (FDragging)
        SetPosition((FOrientation == orHorizontal ? x : y) - FDragOffset);
}

void TRzSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    FDragging = false;
}
