/*
 * Moves anchor and caret to snapped positions, then reports through CaretMoved once both are set.
 */
#include "Platform/VCL/TextSelection.h"

void TTextSelection::SetSel(int start, int end)
{
    FAnchor = Snap(start);
    FCaret = Snap(end);
    CaretMoved();
}

void TTextSelection::MoveCaret(int pos, bool extend)
{
    FCaret = Snap(pos);
    if (!extend)
        FAnchor = FCaret;
    CaretMoved();
}

void TTextSelection::PressSelection(TControl& control, int pos, bool extend)
{
    MoveCaret(pos, extend);
    FSelecting = true;
    control.SetMouseCapture(true);
}

void TTextSelection::ReleaseSelection(TControl& control)
{
    // Without a press of its own the control must not drop a mouse capture.
    if (!FSelecting)
        return;
    FSelecting = false;
    control.SetMouseCapture(false);
}
