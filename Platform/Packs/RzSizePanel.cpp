/*
 * Sizes a side-aligned panel by dragging a bar on its inner edge. SizeBarRect places the bar from
 * Align and serves as the hit test for both the press and the cursor, and AdjustClientRect takes
 * the same strip from the children. A press records the screen point and the extent at that
 * moment; moves then derive the new extent from those two until the left button is released.
 */
#include "Platform/Packs/RzSizePanel.h"

#include <algorithm>

void TRzSizePanel::DefineProperties(TPublisher<TRzSizePanel>& published)
{
    published.Integer("SizeBarWidth", &TRzSizePanel::SizeBarWidth, &TRzSizePanel::SetSizeBarWidth);
}

TRzSizePanel::TRzSizePanel(TComponent* owner) : TRzPanel(owner) {}

void TRzSizePanel::SetSizeBarWidth(int value)
{
    value = std::max(0, value);
    if (FSizeBarWidth == value)
        return;
    FSizeBarWidth = value;
    Realign();
    Invalidate();
}

TRect TRzSizePanel::SizeBarRect() const
{
    const int w = Width();
    const int h = Height();
    const int bar = FSizeBarWidth;
    switch (Align()) {
    case alBottom:
        return {0, 0, w, std::min(bar, h)};
    case alTop:
        return {0, std::max(0, h - bar), w, h};
    case alLeft:
        return {std::max(0, w - bar), 0, w, h};
    case alRight:
        return {0, 0, std::min(bar, w), h};
    default:
        return {};
    }
}

void TRzSizePanel::AdjustClientRect(TRect& rect) const
{
    TRzPanel::AdjustClientRect(rect);
    const int bar = FSizeBarWidth;
    switch (Align()) {
    case alBottom:
        rect.Top += bar;
        break;
    case alTop:
        rect.Bottom -= bar;
        break;
    case alLeft:
        rect.Right -= bar;
        break;
    case alRight:
        rect.Left += bar;
        break;
    default:
        break;
    }
}

void TRzSizePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TRzPanel::MouseDown(button, shift, x, y);
    if (button != mbLeft || !SizeBarRect().Contains({x, y}))
        return;
    FDragging = true;
    // Kept in screen coordinates: a panel aligned right or bottom shifts its own origin as it is
    // sized, so client coordinates would change under a still mouse.
    FDragStart = ClientToScreen({x, y});
    FStartExtent = Align() == alTop || Align() == alBottom ? Height() : Width();
}

void TRzSizePanel::MouseMove(TShiftState shift, int x, int y)
{
    TRzPanel::MouseMove(shift, x, y);
    const bool vertical = Align() == alTop || Align() == alBottom;
    SetCursor(FDragging || SizeBarRect().Contains({x, y}) ? (vertical ? crVSplit : crHSplit) : crDefault);
    if (!FDragging)
        return;
    const TPoint now = ClientToScreen({x, y});
    int delta = vertical ? now.Y - FDragStart.Y : now.X - FDragStart.X;
    // The bar faces the rest of the parent: dragging it away from the panel's side grows it.
    if (Align() == alBottom || Align() == alRight)
        delta = -delta;
    // Counted from the extent at the press, so clamped moves leave no error behind. A
    // right-aligned panel 200 wide, dragged 30 pixels to the left, has delta -30, turned to 30,
    // and becomes 230 wide.
    int limit = FStartExtent + delta;
    if (Parent())
        limit = std::min(limit, vertical ? Parent()->ClientHeight() : Parent()->ClientWidth());
    limit = std::max(0, limit);
    if (vertical)
        SetHeight(limit);
    else
        SetWidth(limit);
}

void TRzSizePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TRzPanel::MouseUp(button, shift, x, y);
    if (button == mbLeft)
        FDragging = false;
}
