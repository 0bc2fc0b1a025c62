/*
 * Draws a bitmap button and follows the mouse over it. WndProc keeps the hover flag, the mouse
 * overrides keep the tracking and pressed flags, and Paint draws what CurrentBitmap picks from
 * them: disabled outranks pressed, and pressed outranks hover. These handlers update the state
 * before they call the base class.
 */
#include "Platform/Packs/RzBmpBtn.h"

void TRzBmpButton::DefineProperties(TPublisher<TRzBmpButton>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Enabled", "ParentShowHint", "ShowHint", "Visible", "OnClick",
                                 "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave"});
}

TRzBmpButton::TRzBmpButton(TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 18, 18);
    for (TBitmap* b : {&FUp, &FDown, &FHot, &FDisabled})
        b->OnChange = [this](TObject*) { Invalidate(); };
}

const TBitmap* TRzBmpButton::CurrentBitmap() const
{
    auto pick = [this](const TBitmap& b) -> const TBitmap* { return b.Empty() ? &FUp : &b; };
    if (!Enabled())
        return pick(FDisabled);
    if (FPressed)
        return pick(FDown);
    if (FHotNow)
        return pick(FHot);
    return &FUp;
}

void TRzBmpButton::Paint()
{
    const TBitmap* source = CurrentBitmap();
    if (source->Empty())
        return;
    TBitmap work;
    // The transparency settings go on a copy, so the stored bitmaps keep their own.
    work.Assign(*source);
    work.SetTransparentColor(clFuchsia);
    work.SetTransparentMode(tmFixed);
    work.SetTransparent(true);
    // Centres the image. One larger than the button gets a negative offset and overhangs: (18 -
    // 24) / 2 = -3.
    Canvas()->Draw((Width() - work.Width()) / 2, (Height() - work.Height()) / 2, &work);
}

void TRzBmpButton::SetPressed(bool value)
{
    if (FPressed == value)
        return;
    FPressed = value;
    Invalidate();
}

void TRzBmpButton::WndProc(TMessage& message)
{
    if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && message.LParam == 0) {
        FHotNow = message.Msg == CM_MOUSEENTER;
        Invalidate();
    } else if (message.Msg == CM_ENABLEDCHANGED) {
        // A button disabled in the middle of a press forgets it, so it does not come back pressed
        // when enabled again.
        FTracking = false;
        FPressed = false;
    }
    TGraphicControl::WndProc(message);
}

void TRzBmpButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && Enabled()) {
        FTracking = true;
        SetPressed(true);
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TRzBmpButton::MouseMove(TShiftState shift, int x, int y)
{
    // Dragging out shows the button released, and dragging back in shows it pressed again.
    if (FTracking)
        SetPressed(ClientRect().Contains({x, y}));
    TGraphicControl::MouseMove(shift, x, y);
}

void TRzBmpButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        FTracking = false;
        SetPressed(false);
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}
