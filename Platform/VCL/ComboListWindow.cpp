// The open list of a combo box, part of the combo box unit.
#include <algorithm>

#include "Platform/VCL/ComboBox.h"

TComboListWindow::TComboListWindow(TCustomComboBox& combo) : TCustomControl(&combo), FCombo(combo)
{
    // Stays hidden until SetDroppedDown has sized and placed it.
    SetVisible(false);
    SetColor(clWindow);
    SetParentColor(false);
    SetControlStyle({csCaptureMouse, csClickEvents});
}

int TComboListWindow::RowCount() const
{
    return std::min(FCombo.FItems.Count(), FCombo.FDropDownCount);
}

void TComboListWindow::SetHotIndex(int value)
{
    if (FHot == value)
        return;
    FHot = value;
    int rows = RowCount();
    // Scrolls just far enough to show the row: with top 0 and 8 rows, index 10 makes the top 3. An
    // index of -1 scrolls nothing.
    if (value >= 0 && rows > 0) {
        if (value < FCombo.FTopIndex)
            FCombo.FTopIndex = value;
        else if (value >= FCombo.FTopIndex + rows)
            FCombo.FTopIndex = value - rows + 1;
    }
    Invalidate();
}

TRect TComboListWindow::ItemRect(int index)
{
    int y = 1;
    // Row heights may differ, so positions are summed from the top item. An item scrolled out
    // above or below gives an empty rectangle.
    for (int i = FCombo.FTopIndex; i < FCombo.FItems.Count(); ++i) {
        int h = FCombo.RowHeight(i);
        if (i == index)
            return {1, y, Width() - 1, y + h};
        y += h;
        if (y >= Height() - 1)
            break;
    }
    return {};
}

int TComboListWindow::ItemAt(TPoint p)
{
    // The frame's left and right columns belong to no item.
    if (p.X < 1 || p.X >= Width() - 1)
        return -1;
    int y = 1;
    for (int i = FCombo.FTopIndex; i < FCombo.FItems.Count(); ++i) {
        int h = FCombo.RowHeight(i);
        if (p.Y >= y && p.Y < y + h)
            return i;
        y += h;
    }
    return -1;
}

void TComboListWindow::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(ClientRect());
    c->Brush()->SetColor(FCombo.Color());
    c->FillRect(InflateRect(ClientRect(), -1, -1));
    int saved = c->SaveDC();
    // Clipping keeps a partly visible last row, or a handler that draws too far, off the frame.
    c->IntersectClipRect(InflateRect(ClientRect(), -1, -1));
    int y = 1;
    for (int i = FCombo.FTopIndex; i < FCombo.FItems.Count() && y < Height() - 1; ++i) {
        int h = FCombo.RowHeight(i);
        TOwnerDrawState state;
        if (i == FHot)
            state.Include(odSelected);
        FCombo.DrawItemOn(*c, i, {1, y, Width() - 1, y + h}, state);
        y += h;
    }
    c->RestoreDC(saved);
}

void TComboListWindow::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSEMOVE: {
        int i = ItemAt({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        // Off the rows the last highlight stays. Moving the mouse changes the highlight only, not
        // the selected item.
        if (i >= 0)
            SetHotIndex(i);
        TCustomControl::WndProc(message);
        return;
    }
    case WM_LBUTTONUP: {
        TCustomControl::WndProc(message);
        int i = ItemAt({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        if (i < 0)
            return;
        // A click picks the item and closes the list.
        bool changed = i != FCombo.FItemIndex;
        // Called even for the item already selected, which puts its text back into an edit part
        // that was typed over. The comparison is made beforehand because this call overwrites
        // FItemIndex.
        FCombo.SetItemIndex(i);
        if (changed)
            FCombo.Notify(CBN_SELCHANGE);
        FCombo.CloseList(true);
        return;
    }
    case WM_MOUSEWHEEL:
        // The list is open here, so the box's handler scrolls it.
        FCombo.ComboDefault(message);
        return;
    default:
        TCustomControl::WndProc(message);
        return;
    }
}
